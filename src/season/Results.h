#pragma once
// The games of a season as the standings, the ranking rules and the schedule count them.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Game.h"

namespace korvalen {

/// Where a game was played, seen from its winner.
enum class Ground { WinnerHome, LoserHome, Neutral };

/// One game: the two teams as positions in table order and the goals of each side. A game
/// against itself (winner == loser) counts for the team from both sides, as its points and
/// goals do.
struct Result {
    int winner = 0;
    int loser = 0;
    int winnerGoals = 0;
    int loserGoals = 0;
    Ground ground = Ground::WinnerHome;

    /// The team at home, or -1 on a neutral field.
    int Home() const {
        return ground == Ground::WinnerHome ? winner : ground == Ground::LoserHome ? loser : -1;
    }
    int Away() const {
        return ground == Ground::WinnerHome ? loser : ground == Ground::LoserHome ? winner : -1;
    }
};

/// The goals of a score text, the first number first: the five places of the score edit, or a
/// trimmed text such as "12:3" split at its first sign that is neither a digit nor a blank. A
/// number that cannot be read counts 0 goals.
std::pair<int, int> GoalsOf(std::string_view score);

/// The games as results, in the same order.
std::vector<Result> ResultsOf(std::span<const Game> games);

} // namespace korvalen
