#pragma once
// Work split into pieces and run on several threads at once, the calling thread among them, and
// big values dropped on a thread of their own.

#include <functional>
#include <memory>
#include <utility>

namespace korvalen {

/// The processors this process may run on (its affinity mask where the system has one), at least 1.
int UsableProcessors();

/// How many threads should build the rows of a table of `rows` rows: one below the size where more
/// threads save wall time, then one per share of rows, at most the processors the process may use
/// (read once) and at most 16.
int WorkersForRows(int rows);

/// Runs `body(worker, begin, end)` over [0, count) in consecutive pieces of at most `grain` items,
/// on up to `workers` threads at once; `worker` (from 0, the calling thread being 0) tells which
/// thread runs the piece, so that the body can keep state per thread. With one worker the pieces
/// run in order on the calling thread alone.
///
/// `checkpoint(done)` is called on the calling thread only, after each piece that thread ran, with
/// the number of items finished so far. When a piece or a checkpoint throws, no new piece starts,
/// every thread is waited for, and the exception is rethrown: that of the lowest piece when pieces
/// threw, otherwise the checkpoint's. Threads the system refuses to start only mean fewer workers.
/// The helper threads are kept, asleep, for the next call, so that what a thread loads on first use
/// (a font engine) is loaded once per process; a call made while another holds them, or from one of
/// them, takes threads of RunOnKeptThread instead.
void ParallelFor(int count, int workers, int grain,
                 const std::function<void(int worker, int begin, int end)>& body,
                 const std::function<void(int done)>& checkpoint = {});

namespace detail {
void HandToDropper(std::function<void()> drop);
struct KeptJobState;
} // namespace detail

/// A job given to RunOnKeptThread: waited for by Join(), or by the destructor when not yet joined.
class KeptThreadJob {
public:
    KeptThreadJob() = default;
    explicit KeptThreadJob(std::shared_ptr<detail::KeptJobState> state) : state_(std::move(state)) {}
    KeptThreadJob(KeptThreadJob&&) noexcept = default;
    KeptThreadJob& operator=(KeptThreadJob&& other) noexcept;
    ~KeptThreadJob();

    /// Waits until the job has returned and what it captured is destroyed; at once when there is
    /// no job or it was joined before.
    void Join();

private:
    std::shared_ptr<detail::KeptJobState> state_;
};

/// Runs `job` on one of the threads the process keeps until it ends: one that is idle, or a new
/// one when none is. Throws std::system_error, holding nothing, when a new thread cannot start.
/// `job` must not throw. Every thread that measures or paints text runs its work here: on Windows
/// a thread's font data is torn down only after the thread has ended, on another thread, at a
/// moment that can meet other threads using their fonts.
KeptThreadJob RunOnKeptThread(std::function<void()> job);

/// Whether the calling thread is one of RunOnKeptThread's or ParallelFor's kept threads.
bool OnKeptThread();

/// Destroys `value` (moved in) on a thread kept for it, after the values handed over before it; on
/// the calling thread when that thread cannot start. For freeing what a command replaced (a whole
/// table) without making the window wait for it. Whatever `value` owns must not be touched by
/// anything else any more.
template <typename T> void DropInBackground(T&& value) {
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    detail::HandToDropper([held = std::move(held)]() mutable { held.reset(); });
}

/// Waits until every drop handed over so far has run (for tests and benchmarks).
void WaitForDrops();

} // namespace korvalen
