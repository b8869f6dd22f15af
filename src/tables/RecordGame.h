#pragma once
// Recording one game from the game entry panel's four texts.

#include <optional>
#include <string>
#include <vector>

#include "grid/StringGrid.h"
#include "model/TeamStore.h"
#include "tables/NameIndex.h"

namespace korvalen {

/// The texts of CB1 (winner), CB2 (loser), CB3 (field) and ME1 (score), Windows-1251.
struct GameInput {
    std::string winner;
    std::string loser;
    std::string field;
    std::string score;
};

/// A text for a cell of SG.
struct CellWrite {
    int col;
    int row;
    std::string text;
};

/// What a recorded game replaced, enough to take it back: the records of the winner and the loser
/// (one for a game against itself) as they were, each cell the game wrote once with its text
/// before, and the columns whose width the fit changed with their width before.
struct ReplacedByGame {
    int winner = -1;
    int loser = -1;
    kom winnerRecord;
    kom loserRecord; // empty when the loser is the winner
    std::vector<CellWrite> cells;
    std::vector<StringGrid::ColumnWidth> widths;
};

/// What the window must show after a recorded game, and what the game replaced.
struct GameOutcome {
    /// The new caption of Label6 (set for a game on a neutral field only).
    std::optional<std::string> label6;
    ReplacedByGame replaced;
};

/// The field texts of CB3 ("на своём", "на чужом", "на нейтральном") in Windows-1251.
const std::string& FieldHomeText();
const std::string& FieldAwayText();
const std::string& FieldNeutralText();

/// Records the game: history entries, goals, points and the cells of SG, then fits SG. The teams
/// are found through `names`, the index of the store's teams Teams[0 .. TeamCount - 1]. All or
/// nothing: every check (both names known, every number readable, no sum out of range) happens
/// before anything changes, and the first failure is thrown with the message that step would give.
GameOutcome RecordGame(TeamStore& store, StringGrid& SG, const NameIndex& names, const GameInput& input);

} // namespace korvalen
