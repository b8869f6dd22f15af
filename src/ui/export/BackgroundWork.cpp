#include "ui/export/BackgroundWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <exception>

#include "grid/Workers.h"
#include "model/Progress.h"
#include "ui/dialogs/ProgressDialog.h"

namespace korvalen {

namespace {

// How often the window's thread looks at the work when nothing wakes it: often enough for a
// smooth bar, seldom enough to cost nothing.
constexpr int LookEveryMs = 30;

bool running = false;

std::function<void()>& Gate() {
    static std::function<void()> gate;
    return gate;
}

} // namespace

void WorkerProgress::Check() const {
    if (cancel_) {
        throw Cancelled();
    }
}

void WorkerProgress::Confirm() {
    {
        std::unique_lock lock(mutex_);
        confirmAsked_ = true;
        confirmGiven_ = false;
        if (wake_) {
            wake_();
        }
        confirmed_.wait(lock, [&] { return confirmGiven_ || cancel_.load(); });
        confirmAsked_ = false;
    }
    Check();
}

// One run: the window's side of a WorkerProgress.
class BackgroundRun {
public:
    BackgroundRun(QWidget* parent, const QString& label) : dialog_(parent, label) {}

    /// Passes the work's figure to the dialog, and the user's cancel back; answers a Confirm.
    void Look() {
        // The shown dialog lets events through while it takes a figure, among them the next look.
        if (looking_) {
            return;
        }
        looking_ = true;
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{looking_};
        const bool asked = [&] {
            std::lock_guard lock(progress_.mutex_);
            return progress_.confirmAsked_;
        }();
        if (!progress_.cancel_ && !dialog_.Step(progress_.done_)) {
            Cancel();
        }
        if (asked) {
            std::lock_guard lock(progress_.mutex_);
            progress_.confirmGiven_ = true;
            progress_.confirmed_.notify_all();
        }
    }

    void Cancel() {
        std::lock_guard lock(progress_.mutex_);
        progress_.cancel_ = true;
        progress_.confirmed_.notify_all();
    }

    WorkerProgress& Progress() { return progress_; }
    void SetWake(std::function<void()> wake) { progress_.wake_ = std::move(wake); }

private:
    WorkerProgress progress_;
    ProgressDialog dialog_;
    bool looking_ = false;
};

bool BackgroundWorkRunning() {
    return running;
}

void RunWhileDrawing(const std::function<void()>& work) {
    QEventLoop loop;
    std::atomic<bool> finished = false;
    std::exception_ptr failure;
    // The work may measure text (a preview's layout): a kept thread, as every such thread is.
    KeptThreadJob worker = RunOnKeptThread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (!finished) {
        // The user's clicks and keys wait: nothing they do can meet the work half done.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.Join();
    QCoreApplication::removePostedEvents(&loop);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void SetBackgroundGate(std::function<void()> gate) {
    Gate() = std::move(gate);
}

bool RunInBackground(QWidget* parent, const QString& label, const std::function<void(WorkerProgress&)>& work) {
    if (running) {
        return false;
    }
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;

    BackgroundRun run(parent, label);
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    std::atomic<bool> finished = false;
    std::exception_ptr failure;
    // The worker wakes the loop when it finishes or asks for a confirmation; the loop outlives the
    // worker, which is joined before it goes.
    auto wake = [&] { QMetaObject::invokeMethod(&loop, [&] { run.Look(); }, Qt::QueuedConnection); };
    run.SetWake(wake);

    // The work paints text (an export, a print job): a kept thread, as every such thread is.
    KeptThreadJob worker = RunOnKeptThread([&, gate = Gate()] {
        try {
            if (gate) {
                gate();
            }
            work(run.Progress());
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    });

    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] { run.Look(); });
    look.start(LookEveryMs);
    run.Look();
    while (!finished) {
        loop.exec();
        if (!finished) {
            // The loop ended otherwise: the program is closing. The work is stopped and waited for.
            run.Cancel();
            break;
        }
    }
    look.stop();
    worker.Join();
    // Whatever the worker posted to the loop is dropped with it.
    QCoreApplication::removePostedEvents(&loop);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return true;
}

} // namespace korvalen
