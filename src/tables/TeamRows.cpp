#include "tables/TeamRows.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/LayoutTexts.h"
#include "tables/Workers.h"

namespace korvalen {

namespace {

// Gives the score of every entry of `history` under the columns of the teams of `index` that bear
// its opponent name, in column order, a later entry for one column winning.
void AddHistoryScores(StringGrid::RowWriter& writer, std::string_view history, const NameIndex& index) {
    // (column, entry number) in one key: sorting puts the later entry of one column last.
    struct ScoreCell {
        std::uint64_t key;
        std::string_view score;
    };
    // Kept between rows: a table writes thousands of them, each thread its own.
    thread_local std::vector<ScoreCell> scores;
    scores.clear();
    std::uint64_t entry = 0;
    bool ordered = true;
    ForEachGame(history, [&](const GameEntry& game) {
        index.ForEach(game.opponent, [&](int pos) {
            const std::uint64_t key = (static_cast<std::uint64_t>(pos + 2) << 32) | entry;
            ordered = ordered && (scores.empty() || scores.back().key < key);
            scores.push_back({key, game.score});
        });
        ++entry;
    });
    if (!ordered) {
        std::sort(scores.begin(), scores.end(),
                  [](const ScoreCell& a, const ScoreCell& b) { return a.key < b.key; });
    }
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const int col = static_cast<int>(scores[i].key >> 32);
        if (i + 1 == scores.size() || static_cast<int>(scores[i + 1].key >> 32) != col) {
            writer.Add(col, scores[i].score);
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

void BuildTeamRow(StringGrid::RowWriter& writer, int row, const kom& team, const NameIndex& index,
                  int teams) {
    writer.Add(0, IntToStr(row));
    writer.Add(1, team.nazv);
    AddHistoryScores(writer, team.igry, index);
    writer.Add(teams + 2, team.zab + ":" + team.prop);
    writer.Add(teams + 3, team.ochki);
}

void WriteTeamTable(StringGrid& grid, const std::function<const kom&(int position)>& teamAt,
                    const NameIndex& index, int teams, int workers, const ProgressStage& stage) {
    if (teams <= 0) {
        return;
    }
    grid.FillRows(
        1, teams,
        [&](int row, StringGrid::RowWriter& writer) {
            BuildTeamRow(writer, row, teamAt(row - 1), index, teams);
        },
        workers > 0 ? workers : WorkersForRows(teams), [&](int done) { stage.Check(done, teams); });
    const std::string numberHeader(grid.Cell(0, 0));
    const std::string teamHeader(grid.Cell(1, 0));
    grid.FillRows(0, 1, [&](int, StringGrid::RowWriter& writer) {
        writer.Add(0, numberHeader);
        writer.Add(1, teamHeader);
        for (int p = 0; p < teams; ++p) {
            writer.Add(p + 2, IntToStr(p + 1));
        }
        writer.Add(teams + 2, GoalsHeaderText());
        writer.Add(teams + 3, PointsHeaderText());
    });
}

} // namespace korvalen
