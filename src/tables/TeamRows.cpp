#include "tables/TeamRows.h"

#include <algorithm>
#include <vector>

#include "model/Convert.h"
#include "model/GameHistory.h"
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

void WriteHistoryScores(StringGrid& grid, int row, std::string_view history, const NameIndex& index) {
    // (column, entry number, score): sorting puts the later entry of one column last.
    struct ScoreCell {
        int col;
        int entry;
        std::string_view score;
    };
    std::vector<ScoreCell> cells;
    const std::vector<GameEntry> games = DecodeGames(history);
    for (int e = 0; e < static_cast<int>(games.size()); ++e) {
        index.ForEach(games[e].opponent, [&](int pos) { cells.push_back({pos + 2, e, games[e].score}); });
    }
    std::sort(cells.begin(), cells.end(), [](const ScoreCell& a, const ScoreCell& b) {
        return a.col != b.col ? a.col < b.col : a.entry < b.entry;
    });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 == cells.size() || cells[i + 1].col != cells[i].col) {
            grid.SetCell(cells[i].col, row, std::string(cells[i].score));
        }
    }
}

void WriteTeamRowResults(StringGrid& grid, int row, const kom& team, const NameIndex& index, int teams) {
    WriteHistoryScores(grid, row, team.igry, index);
    grid.SetCell(teams + 2, row, team.zab + ":" + team.prop);
    grid.SetCell(teams + 3, row, team.ochki);
}

} // namespace korvalen
