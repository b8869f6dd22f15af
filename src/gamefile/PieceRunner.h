#pragma once
// How the file room's readers share their work out over threads it may not start itself.

#include <functional>

namespace korvalen {

/// Runs `piece(i)` for every i in [0, pieces) and returns once all have run, on as many threads as
/// suit the caller; the exception of a piece reaches the caller.
using PieceRunner = std::function<void(int pieces, const std::function<void(int piece)>& piece)>;

} // namespace korvalen
