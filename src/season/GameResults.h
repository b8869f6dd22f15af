#pragma once
// The games as they were entered, read as results.

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Game.h"
#include "season/Results.h"

namespace korvalen {

/// The goals of a score text, the first number first: the five places of the score edit, or a
/// trimmed text such as "12:3" split at its first sign that is neither a digit nor a blank. A
/// number that cannot be read counts 0 goals.
std::pair<int, int> GoalsOf(std::string_view score);

/// The games as results, in the same order.
std::vector<Result> ResultsOf(std::span<const Game> games);

} // namespace korvalen
