#pragma once
// One game as it was entered: the record from which a tournament's tables can be derived.

#include <cstdint>
#include <string>

namespace korvalen {

/// Where the winner played.
enum class Field : std::uint8_t {
    Home,    // on its own ground: the game is shown in the winner's row
    Away,    // on the loser's ground: shown in the loser's row
    Neutral, // on a neutral field: shown in both rows
};

/// A game between two teams of the store, by their index in table order (Teams[0 .. TeamCount-1]).
struct Game {
    /// Stable for the game's life: the order of entry in a file that keeps games, else the game's
    /// place in the reading of the histories.
    std::int64_t id = 0;
    int winner = -1;
    int loser = -1;
    /// The five-character score text as the score edit delivered it, the winner's goals first
    /// (Windows-1251).
    std::string score;
    Field field = Field::Home;
    /// When the game was entered, in seconds since 1970 UTC; 0 when not known.
    std::int64_t enteredAt = 0;

    friend bool operator==(const Game&, const Game&) = default;
};

} // namespace korvalen
