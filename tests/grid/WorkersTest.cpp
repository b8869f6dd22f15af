#include "grid/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <fstream>
#include <mutex>
#include <set>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace korvalen {
namespace {

struct Split {
    int count;
    int workers;
    int grain;
};

TEST(ParallelFor, RunsEveryItemOnceAndTellsTheCallerTheEnd) {
    const Split splits[] = {{1, 1, 1},     {10, 1, 3},   {10, 4, 1}, {10, 16, 3},
                            {1000, 3, 16}, {1000, 8, 7}, {5, 8, 100}};
    for (const Split& s : splits) {
        SCOPED_TRACE("count " + std::to_string(s.count) + ", workers " + std::to_string(s.workers) +
                     ", grain " + std::to_string(s.grain));
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(s.count));
        std::atomic<bool> workerOutOfRange{false};
        std::atomic<bool> pieceTooBig{false};
        std::vector<int> reported;
        const std::thread::id caller = std::this_thread::get_id();
        bool reportedElsewhere = false;
        ParallelFor(
            s.count, s.workers, s.grain,
            [&](int worker, int begin, int end) {
                workerOutOfRange = workerOutOfRange || worker < 0 || worker >= s.workers;
                pieceTooBig = pieceTooBig || end - begin > s.grain || end <= begin;
                for (int i = begin; i < end; ++i) {
                    ++runs[static_cast<std::size_t>(i)];
                }
            },
            [&](int done) {
                reportedElsewhere = reportedElsewhere || std::this_thread::get_id() != caller;
                reported.push_back(done);
            });
        for (int i = 0; i < s.count; ++i) {
            ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
        }
        EXPECT_FALSE(workerOutOfRange);
        EXPECT_FALSE(pieceTooBig);
        EXPECT_FALSE(reportedElsewhere);
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), s.count);
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    }
}

TEST(ParallelFor, OneWorkerRunsThePiecesInOrderAndReportsAfterEach) {
    std::vector<int> events;
    ParallelFor(
        7, 1, 3,
        [&](int worker, int begin, int end) {
            events.insert(events.end(), {worker, begin, end});
        },
        [&](int done) { events.push_back(-done); });
    EXPECT_EQ(events, (std::vector<int>{0, 0, 3, -3, 0, 3, 6, -6, 0, 6, 7, -7}));
}

TEST(ParallelFor, NothingToDoCallsNothing) {
    bool called = false;
    ParallelFor(
        0, 4, 1, [&](int, int, int) { called = true; }, [&](int) { called = true; });
    EXPECT_FALSE(called);
}

TEST(ParallelFor, TheLowestFailingPieceIsRethrownOnceEveryThreadStopped) {
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        std::atomic<int> running{0};
        std::atomic<int> started{0};
        try {
            ParallelFor(400, workers, 1, [&](int, int begin, int) {
                ++running;
                ++started;
                if (begin == 150 || begin == 300) {
                    --running;
                    throw std::runtime_error("piece " + std::to_string(begin));
                }
                --running;
            });
            FAIL() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            // Pieces are handed out in order, so piece 150 ran whenever piece 300 did, and wins.
            EXPECT_EQ(std::string(e.what()), "piece 150");
        }
        EXPECT_EQ(running.load(), 0);
        if (workers == 1) {
            EXPECT_EQ(started.load(), 151);
        }
    }
}

TEST(ParallelFor, AThrowingCheckpointStopsTheWorkAndIsRethrown) {
    struct Stop {};
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        std::atomic<int> running{0};
        std::atomic<int> ran{0};
        EXPECT_THROW(ParallelFor(
                         100000, workers, 1,
                         [&](int, int, int) {
                             ++running;
                             ++ran;
                             // Long enough that the others cannot finish every piece before the
                             // caller's first checkpoint, even on a busy machine.
                             const auto until =
                                 std::chrono::steady_clock::now() + std::chrono::microseconds(20);
                             while (std::chrono::steady_clock::now() < until) {
                             }
                             --running;
                         },
                         [&](int done) {
                             if (done >= 10) {
                                 throw Stop{};
                             }
                         }),
                     Stop);
        EXPECT_EQ(running.load(), 0);
        EXPECT_LT(ran.load(), 100000);
    }
}

// The threads are kept between runs; a run from inside a run, or from two threads at once, must
// neither wait for itself nor mix the runs' items.
TEST(ParallelFor, RunsInsideARunAndRunsFromTwoThreadsAtOnceComplete) {
    std::atomic<long long> sum{0};
    ParallelFor(64, 8, 1, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i) {
            ParallelFor(100, 4, 7, [&](int, int b, int e) {
                for (int k = b; k < e; ++k) {
                    sum += k;
                }
            });
        }
    });
    EXPECT_EQ(sum.load(), 64LL * 4950);

    std::vector<long long> sums(2, 0);
    std::vector<std::thread> callers;
    for (int t = 0; t < 2; ++t) {
        callers.emplace_back([&sums, t] {
            for (int round = 0; round < 50; ++round) {
                std::atomic<long long> part{0};
                ParallelFor(1000, 6, 10, [&](int, int b, int e) {
                    for (int k = b; k < e; ++k) {
                        part += k;
                    }
                });
                sums[static_cast<std::size_t>(t)] += part;
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(sums, (std::vector<long long>{50LL * 499500, 50LL * 499500}));
}

// Kept threads that finish a run and take the next at once, or have been asleep a while, take every
// run that follows whole, from one caller or two at once.
TEST(ParallelFor, RunsWholeStraightAfterARunOrAfterSleeping) {
    const auto runAll = [](int count) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        ParallelFor(count, 8, 3, [&](int, int begin, int end) {
            for (int i = begin; i < end; ++i) {
                ++runs[static_cast<std::size_t>(i)];
            }
        });
        return std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r.load() == 1; });
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        if (round % 2 == 0) {
            ASSERT_TRUE(runAll(50));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        ASSERT_TRUE(runAll(100 + round));
        bool other = false;
        std::thread beside([&] { other = runAll(77); });
        const bool mine = runAll(64);
        beside.join();
        EXPECT_TRUE(mine);
        EXPECT_TRUE(other);
    }
}

// A thread that measured text must outlive the others that still do: every piece a run hands to
// another thread, from a first run or from one inside it (which cannot have the helper threads),
// runs on a thread kept for the process.
TEST(ParallelFor, PiecesOffTheCallerRunOnKeptThreads) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> offCaller{0};
    std::atomic<int> notKept{0};
    const auto note = [&] {
        if (std::this_thread::get_id() != caller) {
            ++offCaller;
            notKept += !OnKeptThread();
        }
    };
    ParallelFor(32, 4, 1, [&](int, int, int) {
        note();
        ParallelFor(16, 4, 1, [&](int, int, int) {
            note();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
    });
    EXPECT_GT(offCaller.load(), 0);
    EXPECT_EQ(notKept.load(), 0);
    EXPECT_FALSE(OnKeptThread());
}

thread_local int markOfThisThread = 0;

// The thread of a job goes on after it, with all it loaded (its thread-local state), and takes the
// next job; what a job captured is gone once Join returns.
TEST(RunOnKeptThread, TheThreadOutlivesItsJobAndTakesTheNext) {
    auto captured = std::make_shared<int>(7);
    std::thread::id first;
    bool kept = false;
    KeptThreadJob job = RunOnKeptThread([&, captured] {
        first = std::this_thread::get_id();
        kept = OnKeptThread();
        markOfThisThread = *captured;
    });
    job.Join();
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_TRUE(kept);
    EXPECT_NE(first, std::this_thread::get_id());
    int mark = 0;
    std::thread::id second;
    RunOnKeptThread([&] {
        mark = markOfThisThread;
        second = std::this_thread::get_id();
    }).Join();
    EXPECT_EQ(second, first);
    EXPECT_EQ(mark, 7);
}

// Jobs given while others run get threads of their own: each waits here for all the others to have
// started, which one thread, or a few, could never do.
TEST(RunOnKeptThread, JobsAtOnceRunAtOnceAndJoinWaitsForEach) {
    constexpr int Jobs = 6;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> timedOut{0};
    {
        std::vector<KeptThreadJob> jobs;
        for (int i = 0; i < Jobs; ++i) {
            jobs.push_back(RunOnKeptThread([&] {
                ++started;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (started.load() < Jobs && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                timedOut += started.load() < Jobs;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++finished;
            }));
        }
        jobs[0].Join();
        jobs[0].Join(); // a second Join returns at once
    } // the others are joined as they go
    EXPECT_EQ(finished.load(), Jobs);
    EXPECT_EQ(timedOut.load(), 0);
}

TEST(WorkersForRows, OneThreadForASmallTableAndNeverMoreThanSixteen) {
    EXPECT_EQ(WorkersForRows(0), 1);
    EXPECT_EQ(WorkersForRows(1), 1);
    EXPECT_EQ(WorkersForRows(100), 1);
    const int cores = UsableProcessors();
    EXPECT_GE(WorkersForRows(6001), 1);
    EXPECT_LE(WorkersForRows(6001), std::min(16, std::max(1, cores)));
    if (cores >= 4) {
        EXPECT_GE(WorkersForRows(6001), 4);
    }
}

TEST(UsableProcessors, AtLeastOneAndNoMoreThanTheMachineHas) {
    EXPECT_GE(UsableProcessors(), 1);
    EXPECT_LE(UsableProcessors(), std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
}

#if defined(__linux__)
// A process pinned to one processor (taskset -c 3) counts one, whatever the machine has.
TEST(UsableProcessors, FollowTheProcessorsTheProcessMayRunOn) {
    // Started afresh rather than forked: earlier tests have left helper threads in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
            const bool pinned = sched_setaffinity(0, sizeof one, &one) == 0;
            std::_Exit(pinned && UsableProcessors() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Work to spread over several threads: every item once, and the threads that ran pieces.
bool RunsEveryItemOnce(int workers, std::set<std::thread::id>& threads) {
    std::vector<std::atomic<int>> runs(400);
    std::mutex mutex;
    ParallelFor(400, workers, 4, [&](int, int begin, int end) {
        {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int i = begin; i < end; ++i) {
            ++runs[static_cast<std::size_t>(i)];
        }
    });
    return std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r.load() == 1; });
}

// While the system refuses every thread (no room left for a thread's stack), the work runs whole on
// the caller, and once threads may start again they are used: nothing was left held by the runs
// that could not start one. In a process of its own, started afresh, that holds no threads yet.
TEST(ParallelFor, ThreadsThatCannotStartOnlyMeanFewerAndLeaveNothingHeld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (2 << 20);
            std::set<std::thread::id> refused;
            bool whole = setrlimit(RLIMIT_AS, &limit) == 0;
            for (int run = 0; run < 3 && whole; ++run) {
                whole = RunsEveryItemOnce(8, refused);
            }
            limit.rlim_cur = unlimited;
            std::set<std::thread::id> allowed;
            const bool wholeAgain = setrlimit(RLIMIT_AS, &limit) == 0 && RunsEveryItemOnce(8, allowed);
            std::_Exit(whole && refused.size() == 1 && wholeAgain && allowed.size() > 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

// What is handed over is destroyed, in the order handed, and not on the thread that handed it.
TEST(DropInBackground, DestroysInOrderOnAnotherThread) {
    struct Noted {
        std::vector<int>* order;
        std::thread::id* where;
        int number;
        Noted(std::vector<int>* o, std::thread::id* w, int n) : order(o), where(w), number(n) {}
        Noted(Noted&& other) noexcept : order(other.order), where(other.where), number(other.number) {
            other.order = nullptr;
        }
        ~Noted() {
            if (order) {
                order->push_back(number);
                *where = std::this_thread::get_id();
            }
        }
    };
    std::vector<int> order;
    std::thread::id where;
    for (int i = 0; i < 5; ++i) {
        DropInBackground(Noted(&order, &where, i));
    }
    WaitForDrops();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(where, std::this_thread::get_id());
}

} // namespace
} // namespace korvalen
