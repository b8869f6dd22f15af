#include "tables/TeamRows.h"

#include "model/Convert.h"
#include "tables/LayoutTexts.h"

namespace korvalen {

void WriteSumHeaders(StringGrid& grid, int teams) {
    grid.SetCell(teams + 2, 0, GoalsHeaderText());
    grid.SetCell(teams + 3, 0, PointsHeaderText());
}

void WriteTeamRowFrame(StringGrid& grid, int row, const std::string& name) {
    grid.ClearRowFrom(row, 2);
    grid.SetCell(row + 1, 0, IntToStr(row));
    grid.SetCell(0, row, IntToStr(row));
    grid.SetCell(1, row, name);
}

void WriteTeamRowResults(StringGrid& grid, int row, const kom& team, const NameIndex& index, int teams) {
    WriteHistoryScores(grid, row, team.igry, index);
    grid.SetCell(teams + 2, row, team.zab + ":" + team.prop);
    grid.SetCell(teams + 3, row, team.ochki);
}

} // namespace korvalen
