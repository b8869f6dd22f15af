#pragma once
// How the file room's readers and writers share their work out over threads it may not start
// itself.

#include <functional>

namespace korvalen {

/// Runs `piece(i)` for every i in [0, pieces) and returns once all have run, on as many threads as
/// suit the caller; the exception of a piece reaches the caller.
using PieceRunner = std::function<void(int pieces, const std::function<void(int piece)>& piece)>;

/// Starts `job` (which must not throw) on another thread and returns at once, handing back what
/// waits for the job to end; one that cannot start a thread runs the job before it returns.
using JobStarter = std::function<std::function<void()>(std::function<void()> job)>;

} // namespace korvalen
