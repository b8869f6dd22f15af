#pragma once
// Recording one game from the game entry panel's four texts.

#include <optional>
#include <string>

#include "model/TeamStore.h"
#include "tables/NameIndex.h"
#include "tables/StringGrid.h"

namespace korvalen {

/// The texts of CB1 (winner), CB2 (loser), CB3 (field) and ME1 (score), Windows-1251.
struct GameInput {
    std::string winner;
    std::string loser;
    std::string field;
    std::string score;
};

/// What the window must show after a recorded game.
struct GameOutcome {
    /// The new caption of Label6 (set for a game on a neutral field only).
    std::optional<std::string> label6;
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
