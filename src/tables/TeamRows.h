#pragma once
// The team rows of the cross table and the final table, written alike by every writer that
// builds a whole table.

#include <string>

#include "model/TeamStore.h"
#include "tables/NameIndex.h"
#include "tables/StringGrid.h"

namespace korvalen {

/// Writes the goal and point headers ("М", "О") of a table of `teams` teams.
void WriteSumHeaders(StringGrid& grid, int teams);

/// Writes the frame of team row `row`: its number in the header and in the first column and its
/// name; every cell after the name is emptied, so that the row shows nothing of an earlier table.
void WriteTeamRowFrame(StringGrid& grid, int row, const std::string& name);

/// Writes team row `row` of a table of `teams` teams whole: the frame, then under the columns
/// (position + 2) of the teams of `index` that bear an entry's opponent name the score of every
/// entry of `team`'s history (a later entry for the same column wins), its goals and its points.
/// Every other cell of the row is emptied.
void WriteTeamRow(StringGrid& grid, int row, const kom& team, const NameIndex& index, int teams);

} // namespace korvalen
