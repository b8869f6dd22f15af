#include "tables/CrossTable.h"

#include <string_view>

#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameHistory.h"
#include "tables/LayoutTexts.h"
#include "tables/NameIndex.h"

namespace korvalen {

void ResetTable(StringGrid& grid) {
    StringGrid::UpdateScope scope(grid);
    // Through 3 rows first, so that FixedRows 1 is accepted even from a grid left with one row.
    grid.SetRowCount(3);
    grid.SetColCount(4);
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    grid.SetCell(0, 0, NumberHeaderText());
    grid.SetCell(1, 0, TeamHeaderText());
    grid.SetCell(2, 0, GoalsHeaderText());
    grid.SetCell(3, 0, PointsHeaderText());
}

void ResetForNewTable(StringGrid& grid) {
    StringGrid::UpdateScope scope(grid);
    ResetTable(grid);
    for (int col = 0; col < 4; ++col) {
        grid.SetCell(col, 1, std::string());
    }
}

void FitColumns(StringGrid& grid) {
    grid.FitColumns();
}

std::vector<std::string> RebuildCrossTable(const TeamStore& store, StringGrid& SG) {
    const int n = store.TeamCount;
    StringGrid::UpdateScope scope(SG);
    // An empty table keeps the two rows of the reset layout, and its row 1 must not go on showing
    // the first team of the table before.
    if (n > 0) {
        SG.SetRowCount(n + 1);
    } else {
        SG.ClearRowFrom(1, 0);
    }
    SG.SetColCount(n + 4);
    SG.SetCell(n + 2, 0, GoalsHeaderText());
    SG.SetCell(n + 3, 0, PointsHeaderText());

    const NameIndex index(store.Teams.data(), n);
    std::vector<std::string> names;
    names.reserve(n);
    for (int j = 0; j < n; ++j) {
        const kom& team = store.Teams[j];
        const int row = j + 1;
        SG.ClearRowFrom(row, 2);
        SG.SetCell(j + 2, 0, IntToStr(j + 1));
        SG.SetCell(0, row, IntToStr(j + 1));
        SG.SetCell(1, row, team.nazv);
        names.push_back(team.nazv);
        WriteHistoryScores(SG, row, team.igry, index);
        SG.SetCell(n + 2, row, team.zab + ":" + team.prop);
        SG.SetCell(n + 3, row, team.ochki);
    }
    return names;
}

void ApplyTeamList(TeamStore& store, StringGrid& SG, const std::vector<std::string>& names) {
    CheckCapacity(names.size());
    for (const std::string& name : names) {
        const auto bad = name.find_first_of("|\\!");
        if (bad != std::string::npos) {
            throw AppError(Win1251("Название команды \"") + name +
                           Win1251("\" содержит недопустимый символ \"") + name[bad] + "\"");
        }
    }
    store.BuildFromNames(names, 1);

    const int n = store.TeamCount;
    StringGrid::UpdateScope scope(SG);
    SG.SetRowCount(n + 1);
    SG.SetColCount(n + 4);
    for (int i = 0; i < n; ++i) {
        const int row = i + 1;
        SG.ClearRowFrom(row, 2);
        SG.SetCell(i + 2, 0, IntToStr(i + 1));
        SG.SetCell(0, row, IntToStr(i + 1));
        SG.SetCell(1, row, store.Teams[i].nazv);
    }
    SG.SetCell(n + 2, 0, GoalsHeaderText());
    SG.SetCell(n + 3, 0, PointsHeaderText());
    SG.SetCell(0, 0, NumberHeaderText());
    SG.SetCell(1, 0, TeamHeaderText());
    SG.FitColumns();
}

} // namespace korvalen
