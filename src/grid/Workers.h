#pragma once
// Work split into pieces and run on several threads at once, the calling thread among them.

#include <chrono>
#include <functional>

namespace korvalen {

/// How many threads should build the rows of a table of `rows` rows: one for a small table, where
/// sharing out the rows would cost more than it spares, otherwise about one per 64 rows, at most the
/// cores the hardware reports and at most 16.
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
/// The other threads are kept for the next run, so that what a thread loads on first use (a font
/// engine) is loaded once per process.
/// Work for the threads of ParallelFor is due within `time`: the threads it keeps look out for
/// it instead of sleeping until then, so that they start on it at once.
void RouseWorkers(std::chrono::microseconds time);

void ParallelFor(int count, int workers, int grain,
                 const std::function<void(int worker, int begin, int end)>& body,
                 const std::function<void(int done)>& checkpoint = {});

} // namespace korvalen
