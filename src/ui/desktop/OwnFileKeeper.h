#pragma once
// Keeps the own file whole on its own while the program runs.

#include <QObject>
#include <QTimer>

namespace korvalen {

class Tournament;

/// Every command on the own file is committed to its write-ahead log before it returns; the file
/// itself catches up only when the log is folded in. A moment after the first change of a burst
/// the keeper folds it, so that a user who copies the file while Korvalen runs (to a stick, to
/// mail it) copies every game, and entering games one after the other does not wait for it.
class OwnFileKeeper : public QObject {
    Q_OBJECT
public:
    /// Folds `tournament`'s own file `delayMs` after the first change that follows a fold.
    explicit OwnFileKeeper(Tournament& tournament, int delayMs = 1000);
    ~OwnFileKeeper() override;
    OwnFileKeeper(const OwnFileKeeper&) = delete;
    OwnFileKeeper& operator=(const OwnFileKeeper&) = delete;

private:
    void Changed();

    Tournament& tournament_;
    QTimer timer_;
    int subscription_ = -1;
};

} // namespace korvalen
