#pragma once
// The games of a season as the standings, the ranking rules and the schedule count them.

#include <cstdint>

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

    friend bool operator==(const Result&, const Result&) = default;

    /// The team at home, or -1 on a neutral field.
    int Home() const {
        return ground == Ground::WinnerHome ? winner : ground == Ground::LoserHome ? loser : -1;
    }
    int Away() const {
        return ground == Ground::WinnerHome ? loser : ground == Ground::LoserHome ? winner : -1;
    }
};

} // namespace korvalen
