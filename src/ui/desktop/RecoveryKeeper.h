#pragma once
// Keeps a recovery copy of the tournament while it has unsaved changes, and offers it at start.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "document/RecoveryWriter.h"

class QWidget;

namespace korvalen {

class Tournament;

/// Changes are gathered for a short while and then copied to the writer's thread, so that
/// recording a game costs no more than it did. The copy goes once the tournament is saved. Each
/// running program keeps a copy of its own in the folder; at start the copies of programs that no
/// longer run are offered.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    /// Keeps the copy of `tournament` in the folder `folder`, `delayMs` after the first change.
    /// `startThread` starts the writer's thread (tests pass one that fails).
    RecoveryKeeper(Tournament& tournament, const QString& folder, int delayMs = 300,
                   const RecoveryWriter::ThreadStarter& startThread = {});
    /// A normal exit: the copy is brought up to date while changes are unsaved, else removed.
    ~RecoveryKeeper() override;

    /// The copies' folder, the user's state folder (StateFolder()): $XDG_STATE_HOME/korvalen
    /// (~/.local/state when that is not set), on Windows %LOCALAPPDATA%\Korvalen.
    static QString DefaultFolder();
    /// This program's copy.
    QString CopyPath() const;

    /// At start: asks about each copy left by a program that no longer runs, newest first, whether
    /// to restore it. Да makes it the tournament (with its table name, modified) and this program's
    /// copy, and asks no more; Нет removes it and asks about the next. Damaged copies are removed
    /// and reported by a throw once the questions are done; a copy that cannot be read stays.
    void Offer(QWidget* parent);
    /// Waits until the copy of every change so far is on disk (or removed).
    void Flush();

signals:
    /// The copy could not be written: `notice` says so to the user, once until a write succeeds.
    void WriteFailed(const QString& notice);
    /// A copy was written after a failure.
    void WriteRecovered();
    /// The writer's thread could not be started: the copy is written on the window's thread.
    /// Sent once, as soon as the event loop runs.
    void ThreadFailed(const QString& notice);

private:
    void Changed();
    void Copy();
    void Result(const std::string& error);

    Tournament& tournament_;
    QTimer timer_;
    std::unique_ptr<RecoveryWriter> writer_;
    int subscription_ = -1;
    bool failed_ = false;
};

} // namespace korvalen
