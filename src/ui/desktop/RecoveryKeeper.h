#pragma once
// Keeps a recovery copy of the tournament while it has unsaved changes, and offers it at start.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QWidget;

namespace korvalen {

class RecoveryWriter;
class Tournament;

/// Changes are gathered for a short while and then copied to the writer's thread, so that
/// recording a game costs no more than it did. The copy goes once the tournament is saved.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    /// Keeps the copy of `tournament` in the file `path`, `delayMs` after the first change.
    RecoveryKeeper(Tournament& tournament, const QString& path, int delayMs = 300);
    /// A normal exit: the copy is brought up to date while changes are unsaved, else removed.
    ~RecoveryKeeper() override;

    /// The copy's file "recovery" in the user's state folder (StateFolder()): $XDG_STATE_HOME/korvalen
    /// (~/.local/state when that is not set), on Windows %LOCALAPPDATA%\Korvalen.
    static QString DefaultPath();

    /// At start: when a copy is there, asks whether to restore it. Да makes it the tournament (with
    /// its table name, modified); Нет removes it. A damaged copy is removed and reported by a throw; a
    /// copy that cannot be read throws and stays.
    void Offer(QWidget* parent);
    /// Waits until the copy of every change so far is on disk (or removed).
    void Flush();

signals:
    /// The copy could not be written: `notice` says so to the user, once until a write succeeds.
    void WriteFailed(const QString& notice);
    /// A copy was written after a failure.
    void WriteRecovered();

private:
    void Changed();
    void Copy();
    void Result(const std::string& error);

    Tournament& tournament_;
    QString path_;
    QTimer timer_;
    std::unique_ptr<RecoveryWriter> writer_;
    int subscription_ = -1;
    bool failed_ = false;
};

} // namespace korvalen
