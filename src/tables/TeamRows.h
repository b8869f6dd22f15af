#pragma once
// The team rows of the cross table and the final table, written alike by every writer that
// builds a whole table.

#include <functional>
#include <string>
#include <string_view>

#include "grid/StringGrid.h"
#include "model/Progress.h"
#include "model/TeamStore.h"
#include "tables/NameIndex.h"

namespace korvalen {

/// Writes the goal and point headers ("М", "О") of a table of `teams` teams.
void WriteSumHeaders(StringGrid& grid, int teams);

/// Writes the frame of team row `row`: its number in the header and in the first column and its
/// name; every cell after the name is emptied, so that the row shows nothing of an earlier table.
void WriteTeamRowFrame(StringGrid& grid, int row, const std::string& name);

/// Gives the cells of team row `row` of a table of `teams` teams: its number and name, then under
/// the columns (position + 2) of the teams of `index` that bear an entry's opponent name the score
/// of every entry of `team`'s history (a later entry for the same column wins), its goals and its
/// points. Safe to call from several threads at once.
void BuildTeamRow(StringGrid::RowWriter& writer, int row, const TeamFields& team, const NameIndex& index,
                  int teams);

/// Writes rows 0 to `teams` of `grid`, which has teams + 1 rows and teams + 4 columns, whole: in
/// row 0 the headers of columns 0 and 1 as they were, the team numbers, "М" and "О"; in row p + 1
/// the team row of `teamAt(p)` (BuildTeamRow). The team rows are built on `workers` threads
/// (WorkersForRows when 0); `stage` hears after every team row, or every few, how many are written
/// (Cancelled stops it part way: the caller puts the grid back). A failure while the team rows are
/// built leaves the grid as it was.
void WriteTeamTable(StringGrid& grid, const std::function<TeamFields(int position)>& teamAt,
                    const NameIndex& index, int teams, int workers, const ProgressStage& stage);

} // namespace korvalen
