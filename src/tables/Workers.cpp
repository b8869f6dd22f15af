#include "tables/Workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace korvalen {

int WorkersForRows(int rows) {
    constexpr int RowsPerWorker = 256;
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

} // namespace

void ParallelFor(int count, int workers, int grain,
                 const std::function<void(int worker, int begin, int end)>& body,
                 const std::function<void(int done)>& checkpoint) {
    if (count <= 0) {
        return;
    }
    grain = std::max(1, grain);
    workers = std::clamp(workers, 1, (count + grain - 1) / grain);
    Run run(count, grain, body);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        try {
            threads.emplace_back([&run, w] { run.Work(w, [](int) {}); });
        } catch (const std::system_error&) {
            break;
        }
    }
    const auto joinAll = [&threads] {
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
