#include "tables/CrossTable.h"

#include <algorithm>
#include <string_view>

#include "model/Cp1251.h"
#include "model/Errors.h"
#include "tables/LayoutTexts.h"
#include "tables/NameIndex.h"
#include "tables/TeamRows.h"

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
    WriteSumHeaders(grid, 0);
}

void ResetForNewTable(StringGrid& grid) {
    StringGrid::UpdateScope scope(grid);
    ResetTable(grid);
    for (int col = 0; col < 4; ++col) {
        grid.SetCell(col, 1, std::string());
    }
}

void RebuildCrossTable(const TeamStore& store, StringGrid& SG, const ProgressStage& stage) {
    RebuildCrossTable(store, SG, NameIndex(store.Teams.data(), store.TeamCount), stage);
}

void RebuildCrossTable(const TeamStore& store, StringGrid& SG, const NameIndex& index,
                       const ProgressStage& stage, int workers) {
    RebuildCrossTable(
        store.TeamCount, [&store](int pos) { return TeamFields::Of(store.Teams[pos]); }, SG, index, stage,
        workers);
}

void RebuildCrossTable(int n, const std::function<TeamFields(int position)>& teamAt, StringGrid& SG,
                       const NameIndex& index, const ProgressStage& stage, int workers) {
    StringGrid::UpdateScope scope(SG);
    // An empty table keeps the two rows of the reset layout, and its row 1 must not go on showing
    // the first team of the table before.
    if (n > 0) {
        SG.SetRowCount(n + 1);
    } else {
        SG.ClearRowFrom(1, 0);
    }
    SG.SetColCount(n + 4);
    WriteTeamTable(SG, teamAt, index, n, workers, stage);
}

void ApplyTeamList(TeamStore& store, StringGrid& SG, const std::vector<std::string>& names,
                   const ProgressStage& stage) {
    CheckCapacity(names.size());
    // A character below code 32 (a pasted line end, a tab, byte 26) could not be saved in either
    // file; DEL and byte 0x98 (the C1 control U+0098) are invisible, and such a team could not be
    // chosen by typing its name.
    const auto isControl = [](unsigned char code) { return code < 32 || code == 0x7f || code == 0x98; };
    for (const std::string& name : names) {
        const auto bad = std::find_if(name.begin(), name.end(), [&](char c) {
            return c == '|' || c == '\\' || c == '!' || isControl(static_cast<unsigned char>(c));
        });
        if (bad != name.end()) {
            const auto code = static_cast<unsigned char>(*bad);
            const std::string shown = isControl(code) ? Win1251("с кодом ") + std::to_string(code)
                                                      : "\"" + std::string(1, *bad) + "\"";
            throw AppError(Win1251("Название команды \"") + name +
                           Win1251("\" содержит недопустимый символ ") + shown);
        }
    }
    store.BuildFromNames(names, 1);

    const int n = store.TeamCount;
    StringGrid::UpdateScope scope(SG);
    SG.SetRowCount(n + 1);
    SG.SetColCount(n + 4);
    for (int i = 0; i < n; ++i) {
        WriteTeamRowFrame(SG, i + 1, store.Teams[i].nazv);
        stage.Check(i + 1, n);
    }
    WriteSumHeaders(SG, n);
    SG.SetCell(0, 0, NumberHeaderText());
    SG.SetCell(1, 0, TeamHeaderText());
    SG.FitColumns();
}

} // namespace korvalen
