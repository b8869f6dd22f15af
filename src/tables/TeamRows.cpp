#include "tables/TeamRows.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/LayoutTexts.h"

namespace korvalen {

namespace {

// Appends to `cells` the score of every entry of `history` under the columns of the teams of
// `index` that bear its opponent name, in column order, a later entry for one column winning. The
// views point into `history`.
void CollectHistoryScores(std::vector<StringGrid::RowCell>& cells, std::string_view history,
                          const NameIndex& index) {
    // (column, entry number) in one key: sorting puts the later entry of one column last.
    struct ScoreCell {
        std::uint64_t key;
        std::string_view score;
    };
    // Kept between rows: a table writes thousands of them.
    thread_local std::vector<ScoreCell> scores;
    scores.clear();
    const std::vector<GameEntry> games = DecodeGames(history);
    for (std::size_t e = 0; e < games.size(); ++e) {
        index.ForEach(games[e].opponent, [&](int pos) {
            scores.push_back({(static_cast<std::uint64_t>(pos + 2) << 32) | e, games[e].score});
        });
    }
    std::sort(scores.begin(), scores.end(),
              [](const ScoreCell& a, const ScoreCell& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const int col = static_cast<int>(scores[i].key >> 32);
        if (i + 1 == scores.size() || static_cast<int>(scores[i + 1].key >> 32) != col) {
            cells.push_back({col, scores[i].score});
        }
    }
}

} // namespace

void WriteSumHeaders(StringGrid& grid, int teams) {
    grid.SetCell(teams + 2, 0, GoalsHeaderText());
    grid.SetCell(teams + 3, 0, PointsHeaderText());
}

void WriteTeamRowFrame(StringGrid& grid, int row, const std::string& name) {
    const std::string number = IntToStr(row);
    grid.SetCell(row + 1, 0, number);
    const StringGrid::RowCell cells[] = {{0, number}, {1, name}};
    grid.SetRow(row, cells);
}

void WriteTeamRow(StringGrid& grid, int row, const kom& team, const NameIndex& index, int teams) {
    const std::string number = IntToStr(row);
    grid.SetCell(row + 1, 0, number);
    const std::string goals = team.zab + ":" + team.prop;
    thread_local std::vector<StringGrid::RowCell> cells;
    cells.clear();
    cells.push_back({0, number});
    cells.push_back({1, team.nazv});
    CollectHistoryScores(cells, team.igry, index);
    cells.push_back({teams + 2, goals});
    cells.push_back({teams + 3, team.ochki});
    grid.SetRow(row, cells);
}

} // namespace korvalen
