#include "grid/Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace korvalen {

int WorkersForRows(int rows) {
    constexpr int RowsPerWorker = 64;
    constexpr int MaxWorkers = 16;
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::clamp(rows / RowsPerWorker, 1, std::min(cores, MaxWorkers));
}

namespace {

// What the threads of one ParallelFor share.
class Run {
public:
    Run(int count, int grain, const std::function<void(int, int, int)>& body)
        : count_(count), grain_(std::max(1, grain)), body_(body) {}

    /// Runs pieces until none is left or the run stopped; returns false when it stopped.
    /// `afterPiece` runs after each piece this thread finished.
    template <typename AfterPiece> bool Work(int worker, AfterPiece&& afterPiece) {
        while (!stop_.load(std::memory_order_relaxed)) {
            const int begin = next_.fetch_add(grain_, std::memory_order_relaxed);
            if (begin >= count_) {
                return true;
            }
            const int end = std::min(count_, begin + grain_);
            try {
                body_(worker, begin, end);
            } catch (...) {
                Fail(begin, std::current_exception());
                return false;
            }
            afterPiece(done_.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin));
        }
        return false;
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

// Threads kept between runs. Each keeps what it loaded on its first run: a thread started afresh for
// every table would load its font engine again, and the threads of one run would load theirs one
// after another under the font system's lock.
class HelperThreads {
public:
    /// The threads of the process: made on first use and left waiting when it ends, since a
    /// thread joined during exit could still be holding what the libraries tear down.
    static HelperThreads& Shared() {
        static HelperThreads* const shared = new HelperThreads;
        return *shared;
    }

    /// Runs `job(1)` to `job(k)` on k helper threads, started as needed, while the caller goes on;
    /// returns how many run, and Wait() waits for them. Runs nothing and returns 0 when another
    /// run holds the threads, or when called from a helper thread.
    int Start(int k, const std::function<void(int)>& job) {
        if (isHelper_ || k <= 0 || !runMutex_.try_lock()) {
            return 0;
        }
        std::unique_lock lock(mutex_);
        while (static_cast<int>(threads_.size()) < k) {
            try {
                threads_.emplace_back(&HelperThreads::Loop, this, static_cast<int>(threads_.size()));
            } catch (const std::system_error&) {
                break;
            }
        }
        wanted_ = std::min(k, static_cast<int>(threads_.size()));
        running_ = wanted_;
        job_ = &job;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        return wanted_;
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
        lock.unlock();
        runMutex_.unlock();
    }

    /// Has the threads there are look out for work for `time` instead of sleeping, so that a run
    /// starting within it finds them awake: a sleeping processor can take milliseconds to wake.
    void Rouse(std::chrono::microseconds time) {
        KeepAwakeFor(time);
        const std::lock_guard lock(mutex_);
        ++rousals_;
        wake_.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;

    void KeepAwakeFor(std::chrono::microseconds time) {
        const Clock::rep until = (Clock::now() + time).time_since_epoch().count();
        Clock::rep was = awakeUntil_.load(std::memory_order_relaxed);
        while (was < until && !awakeUntil_.compare_exchange_weak(was, until, std::memory_order_relaxed)) {
        }
    }

    // Looks out for a run after `seen` until one starts or the time to stay awake is over.
    void LookOut(std::uint64_t seen) const {
        while (generation_.load(std::memory_order_acquire) == seen &&
               Clock::now().time_since_epoch().count() < awakeUntil_.load(std::memory_order_relaxed)) {
            std::this_thread::yield();
        }
    }

    void Loop(int index) {
        isHelper_ = true;
        std::uint64_t seen = 0;
        std::uint64_t rousalsSeen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (generation_ == seen) {
                lock.unlock();
                LookOut(seen);
                lock.lock();
            }
            wake_.wait(lock, [&] { return generation_ != seen || rousals_ != rousalsSeen; });
            if (generation_ == seen) {
                rousalsSeen = rousals_;
                continue;
            }
            seen = generation_;
            // A run starts only once every thread it wanted has finished the one before, so no
            // thread misses a run it is wanted for.
            if (index < wanted_) {
                const std::function<void(int)>* job = job_;
                lock.unlock();
                (*job)(index + 1);
                // The pieces of one command come in runs a little apart.
                KeepAwakeFor(AwakeAfterRun);
                lock.lock();
                if (--running_ == 0) {
                    finished_.notify_all();
                }
            }
        }
    }

    static constexpr std::chrono::microseconds AwakeAfterRun{2000};
    static thread_local bool isHelper_;
    std::mutex runMutex_; // held from Start to Wait
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    int wanted_ = 0;
    int running_ = 0;
    // Changed only under mutex_; read without it by threads looking out for work.
    std::atomic<std::uint64_t> generation_{0};
    std::uint64_t rousals_ = 0;
    std::atomic<Clock::rep> awakeUntil_{0};
};

thread_local bool HelperThreads::isHelper_ = false;

} // namespace

void RouseWorkers(std::chrono::microseconds time) {
    HelperThreads::Shared().Rouse(time);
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
    const std::function<void(int)> job = [&run](int worker) {
        run.Work(worker, [](int) {});
    };
    HelperThreads& helpers = HelperThreads::Shared();
    const int helping = helpers.Start(workers - 1, job);
    // Without the kept threads (another run holds them), threads of this run's own.
    std::vector<std::thread> threads;
    if (helping == 0) {
        threads.reserve(static_cast<std::size_t>(workers - 1));
        for (int w = 1; w < workers; ++w) {
            try {
                threads.emplace_back(job, w);
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    const auto joinAll = [&] {
        if (helping > 0) {
            helpers.Wait();
        }
        for (std::thread& thread : threads) {
            thread.join();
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
