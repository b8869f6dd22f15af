#pragma once
// The cross table layout shared by SG and SG2: team j owns row j + 1 and column j + 2; columns
// n + 2 and n + 3 hold goals ("М") and points ("О").

#include <functional>
#include <string>
#include <vector>

#include "grid/StringGrid.h"
#include "model/Progress.h"
#include "model/TeamStore.h"
#include "tables/NameIndex.h"

namespace korvalen {

/// The empty layout's counts (4 columns, 2 rows, 1 fixed row) and header "№", "Команда", "М", "О".
/// Writes no other cell; column widths stay.
void ResetTable(StringGrid& grid);

/// Table > New on one grid: ResetTable, then cells (0, 1) to (3, 1) emptied.
void ResetForNewTable(StringGrid& grid);

/// Fills SG whole from the store: header, numbers, names, the scores decoded from every history
/// (matched to teams through a name index), goals and points; every other cell of the team rows is
/// left empty. Expects SG in the empty layout (ResetTable); an empty store keeps its two rows, row 1 emptied.
/// Does not fit the columns. `stage` hears as rows are written how many are (Cancelled stops it
/// part way: the caller puts SG back).
void RebuildCrossTable(const TeamStore& store, StringGrid& SG, const ProgressStage& stage = {});
/// The same with the index of the store's teams already built, the rows built on `workers`
/// threads (as many as the table's size calls for when 0; SG's measure must then be safe to call
/// from several threads).
void RebuildCrossTable(const TeamStore& store, StringGrid& SG, const NameIndex& index,
                       const ProgressStage& stage = {}, int workers = 0);
/// The same for `n` teams given by position, each team's texts living until it returns.
void RebuildCrossTable(int n, const std::function<TeamFields(int position)>& teamAt, StringGrid& SG,
                       const NameIndex& index, const ProgressStage& stage = {}, int workers = 0);

/// OK in the team list window. Refuses (AppError in Russian, nothing changed) a name holding "|",
/// "\" or "!", naming the first such name, and more than MaxTeams names (CapacityError). Otherwise
/// builds new team records numbered from 1, sizes SG, writes numbers, names and headers, leaves the
/// result, goal and point cells of the team rows empty, and fits the columns. `stage` hears after
/// every row how many are written (Cancelled stops it part way: the caller puts store and SG back).
void ApplyTeamList(TeamStore& store, StringGrid& SG, const std::vector<std::string>& names,
                   const ProgressStage& stage = {});

} // namespace korvalen
