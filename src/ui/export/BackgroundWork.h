#pragma once
// Long work on a thread of its own while the window's thread goes on answering the user and the
// window manager, with the program's progress dialog and its "Отмена".

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class QWidget;

namespace korvalen {

/// What the work on the worker thread tells the window's thread, and hears from it.
class WorkerProgress {
public:
    /// `done` of Progress::Scale of the work is done. Cheap: it only stores the figure.
    void Report(std::uint64_t done) { done_ = done; }
    /// Whether the user asked the work to stop.
    bool CancelRequested() const { return cancel_; }
    /// Throws Cancelled when the user asked the work to stop.
    void Check() const;
    /// Waits until the progress dialog has heard the work this far, then throws Cancelled when the
    /// user asked it to stop. The work calls it once before it changes anything (writes a file,
    /// sends a print job), so that a cancel given at any time before writes nothing.
    void Confirm();

private:
    friend class BackgroundRun;
    std::atomic<std::uint64_t> done_ = 0;
    std::atomic<bool> cancel_ = false;
    std::mutex mutex_;
    std::condition_variable confirmed_;
    bool confirmAsked_ = false; // under mutex_
    bool confirmGiven_ = false; // under mutex_
    std::function<void()> wake_; // asks the window's thread to look at once
};

/// Runs `work` on a worker thread and waits for it in an event loop of the window's thread, which
/// keeps drawing and answering; the progress dialog labelled `label` follows `work`'s reports and
/// appears once it lasts. `work` must not touch the windows or the tournament: it is given what it
/// needs beforehand. A failure of `work` is thrown here; a cancel throws Cancelled. When the
/// program is closed meanwhile, the work is cancelled and waited for. While one runs, a second
/// call returns at once without running its work, and returns false; otherwise true.
bool RunInBackground(QWidget* parent, const QString& label, const std::function<void(WorkerProgress&)>& work);

/// Runs `work` on a worker thread while the window's thread goes on drawing and answering the
/// window manager, but takes no input from the user until it is done: for work of a moment too long
/// to freeze the window, which needs no dialog. A failure of `work` is thrown here.
void RunWhileDrawing(const std::function<void()>& work);

/// Whether background work is running now (for tests).
bool BackgroundWorkRunning();

/// Test seam: `gate`, when set, runs on the worker thread before each work starts, so that a test
/// can hold the work there while it acts in the window.
void SetBackgroundGate(std::function<void()> gate);

} // namespace korvalen
