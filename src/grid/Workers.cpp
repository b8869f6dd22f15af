#include "grid/Workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace korvalen {

int UsableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int WorkersForRows(int rows) {
    // Measured on tables of about 100 games a team with the window's font: below some 1000 rows a
    // second thread saves little or no wall time (under load it loses some) and costs processor
    // time; from there a thread per 500 rows keeps the processor time within about 1.5 times the
    // wall time, where more threads would save a few milliseconds for much more of it.
    constexpr int RowsForThreads = 1000;
    constexpr int RowsPerWorker = 500;
    constexpr int MaxWorkers = 16;
    static const int processors = UsableProcessors();
    if (rows < RowsForThreads) {
        return 1;
    }
    return std::clamp(rows / RowsPerWorker, 1, std::min(processors, MaxWorkers));
}

namespace {

// What the threads of one ParallelFor share.
class Run {
public:
    Run(int count, int grain, const std::function<void(int, int, int)>& body)
        : count_(count), grain_(std::max(1, grain)), body_(body) {}

    /// Runs pieces until none is left or the run stopped. `afterPiece` runs after each piece this
    /// thread finished.
    template <typename AfterPiece> void Work(int worker, AfterPiece&& afterPiece) {
        while (!stop_.load(std::memory_order_relaxed)) {
            const int begin = next_.fetch_add(grain_, std::memory_order_relaxed);
            if (begin >= count_) {
                return;
            }
            const int end = std::min(count_, begin + grain_);
            try {
                body_(worker, begin, end);
            } catch (...) {
                Fail(begin, std::current_exception());
                return;
            }
            afterPiece(done_.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin));
        }
    }

    void Stop() { stop_.store(true, std::memory_order_relaxed); }

    /// The exception of the lowest piece that threw, or null.
    std::exception_ptr Failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    void Fail(int begin, std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_ || begin < failedBegin_) {
            failure_ = std::move(failure);
            failedBegin_ = begin;
        }
        stop_.store(true, std::memory_order_relaxed);
    }

    const int count_;
    const int grain_;
    const std::function<void(int, int, int)>& body_;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::exception_ptr failure_;
    int failedBegin_ = 0;
};

// Set on every thread that is kept until the process ends.
thread_local bool keptThread = false;

// Threads kept asleep between runs. Each keeps what it loaded on its first run: a thread started
// afresh for every table would load its font engine again, and the threads of one run would load
// theirs one after another under the font system's lock.
class HelperThreads {
public:
    /// The threads of the process: made on first use and left waiting when it ends, since a
    /// thread joined during exit could still be holding what the libraries tear down.
    static HelperThreads& Shared() {
        static HelperThreads* const shared = new HelperThreads;
        return *shared;
    }

    /// Runs `job(1)` to `job(k)` on up to k helper threads, started as needed, while the caller goes
    /// on, and returns how many run; Join() then waits for them. Returns 0, holding nothing, when
    /// another run has the threads, when called from a helper thread, or when no thread could start.
    int Fork(int k, const std::function<void(int)>& job) {
        if (isHelper_ || k <= 0) {
            return 0;
        }
        std::unique_lock lock(mutex_);
        if (busy_) {
            return 0;
        }
        while (static_cast<int>(threads_.size()) < k) {
            try {
                threads_.emplace_back(&HelperThreads::Loop, this, static_cast<int>(threads_.size()));
            } catch (const std::system_error&) {
                break;
            }
        }
        wanted_ = std::min(k, static_cast<int>(threads_.size()));
        if (wanted_ == 0) {
            return 0;
        }
        busy_ = true;
        running_ = wanted_;
        job_ = &job;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        return wanted_;
    }

    /// Waits for the threads the last Fork started.
    void Join() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
        busy_ = false;
    }

private:
    void Loop(int index) {
        isHelper_ = true;
        keptThread = true;
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            // A run starts only once every thread it wanted has finished the one before, so no
            // thread misses a run it is wanted for.
            if (index < wanted_) {
                const std::function<void(int)>* job = job_;
                lock.unlock();
                (*job)(index + 1);
                lock.lock();
                if (--running_ == 0) {
                    finished_.notify_all();
                }
            }
        }
    }

    static thread_local bool isHelper_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    bool busy_ = false;
    int wanted_ = 0;
    int running_ = 0;
    std::uint64_t generation_ = 0;
};

thread_local bool HelperThreads::isHelper_ = false;

} // namespace

namespace detail {

// The end of one job, which the thread that gave it waits for.
struct KeptJobState {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    void Finish() {
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done; });
    }
};

} // namespace detail

namespace {

// Threads that, once started, run one job after another until the process ends. Like the helper
// threads, they are left waiting at exit rather than joined.
class KeptThreads {
public:
    static KeptThreads& Shared() {
        static KeptThreads* const shared = new KeptThreads;
        return *shared;
    }

    std::shared_ptr<detail::KeptJobState> Start(std::function<void()> job) {
        auto state = std::make_shared<detail::KeptJobState>();
        std::unique_lock lock(mutex_);
        Slot* slot = nullptr;
        if (idle_.empty()) {
            auto fresh = std::make_unique<Slot>();
            idle_.reserve(slots_.size() + 1);
            slots_.reserve(slots_.size() + 1);
            // Throws when the system refuses: nothing is held then.
            fresh->thread = std::thread(&KeptThreads::Loop, this, fresh.get());
            slot = fresh.get();
            slots_.push_back(std::move(fresh));
        } else {
            slot = idle_.back();
            idle_.pop_back();
        }
        slot->job = std::move(job);
        slot->state = state;
        lock.unlock();
        slot->wake.notify_one();
        return state;
    }

private:
    struct Slot {
        std::thread thread;
        std::condition_variable wake;
        std::function<void()> job;                  // under mutex_
        std::shared_ptr<detail::KeptJobState> state; // under mutex_
    };

    void Loop(Slot* slot) {
        keptThread = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            slot->wake.wait(lock, [slot] { return slot->job != nullptr; });
            std::function<void()> job = std::move(slot->job);
            slot->job = nullptr;
            std::shared_ptr<detail::KeptJobState> state = std::move(slot->state);
            lock.unlock();
            job();
            job = nullptr; // what it captured goes before its caller hears of the end
            lock.lock();
            // Idle again before the caller hears of the end, so that its next job takes this thread.
            idle_.push_back(slot);
            lock.unlock();
            state->Finish();
            state.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> idle_;
};

// One thread that destroys what it is handed, in order. Started on first use and, like the helper
// threads, left waiting when the process ends.
class Dropper {
public:
    static Dropper& Shared() {
        static Dropper* const shared = new Dropper;
        return *shared;
    }

    void Hand(std::function<void()> drop) {
        std::unique_lock lock(mutex_);
        if (!started_) {
            try {
                thread_ = std::thread(&Dropper::Loop, this);
                started_ = true;
            } catch (const std::system_error&) {
                lock.unlock();
                drop();
                return;
            }
        }
        queue_.push_back(std::move(drop));
        ++handed_;
        lock.unlock();
        wake_.notify_one();
    }

    void WaitForAll() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = handed_;
        done_.wait(lock, [&] { return dropped_ >= target; });
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> drop = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            drop();
            drop = nullptr;
            lock.lock();
            ++dropped_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    bool started_ = false;
    std::uint64_t handed_ = 0;
    std::uint64_t dropped_ = 0;
};

} // namespace

namespace detail {
void HandToDropper(std::function<void()> drop) {
    Dropper::Shared().Hand(std::move(drop));
}
} // namespace detail

KeptThreadJob& KeptThreadJob::operator=(KeptThreadJob&& other) noexcept {
    if (this != &other) {
        Join();
        state_ = std::move(other.state_);
    }
    return *this;
}

KeptThreadJob::~KeptThreadJob() {
    Join();
}

void KeptThreadJob::Join() {
    if (state_) {
        state_->Wait();
        state_.reset();
    }
}

KeptThreadJob RunOnKeptThread(std::function<void()> job) {
    return KeptThreadJob(KeptThreads::Shared().Start(std::move(job)));
}

bool OnKeptThread() {
    return keptThread;
}

void WaitForDrops() {
    Dropper::Shared().WaitForAll();
}

void ParallelFor(int count, int workers, int grain,
                 const std::function<void(int worker, int begin, int end)>& body,
                 const std::function<void(int done)>& checkpoint) {
    if (count <= 0) {
        return;
    }
    grain = std::max(1, grain);
    workers = std::clamp(workers, 1, (count + grain - 1) / grain);
    Run run(count, grain, body);
    const std::function<void(int)> job = [&run](int worker) { run.Work(worker, [](int) {}); };
    HelperThreads& helpers = HelperThreads::Shared();
    const int helping = workers > 1 ? helpers.Fork(workers - 1, job) : 0;
    // Without the helper threads (another run has them), threads of RunOnKeptThread.
    std::vector<KeptThreadJob> threads;
    if (helping == 0 && workers > 1) {
        threads.reserve(static_cast<std::size_t>(workers - 1));
        for (int w = 1; w < workers; ++w) {
            try {
                threads.push_back(RunOnKeptThread([&job, w] { job(w); }));
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    const auto joinAll = [&] {
        if (helping > 0) {
            helpers.Join();
        }
        for (KeptThreadJob& thread : threads) {
            thread.Join();
        }
    };
    int reported = 0;
    const auto report = [&checkpoint, &reported](int done) {
        reported = done;
        if (checkpoint) {
            checkpoint(done);
        }
    };
    try {
        run.Work(0, report);
    } catch (...) {
        // Only a checkpoint throws out of Work; a piece that threw is kept in the run.
        run.Stop();
        joinAll();
        if (std::exception_ptr failure = run.Failure()) {
            std::rethrow_exception(failure);
        }
        throw;
    }
    joinAll();
    if (std::exception_ptr failure = run.Failure()) {
        std::rethrow_exception(failure);
    }
    // The other threads may have finished the last pieces: the caller still hears of the end.
    if (reported < count) {
        report(count);
    }
}

} // namespace korvalen
