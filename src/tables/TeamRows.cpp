#include "tables/TeamRows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "grid/Workers.h"
#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/LayoutTexts.h"

namespace korvalen {

namespace {

// Gives the score of every entry of `history` under the columns of the teams of `index` that bear
// its opponent name, in column order, a later entry for one column winning. `columns` is the row's
// column count.
void AddHistoryScores(StringGrid::RowWriter& writer, std::string_view history, const NameIndex& index,
                      int columns) {
    // One bit per column marks the columns that got a score, and the score kept for a column is the
    // last one given: the row comes out in column order without sorting its entries. Kept between
    // rows, each thread its own.
    thread_local std::vector<std::uint64_t> marked;
    thread_local std::vector<std::string_view> scoreAt;
    const std::size_t words = static_cast<std::size_t>(columns) / 64 + 1;
    if (marked.size() < words) {
        marked.assign(words, 0);
        scoreAt.resize(words * 64);
    }
    std::size_t lowest = words;
    std::size_t highest = 0;
    const auto give = [&](const GameEntry& game, std::size_t hash) {
        index.ForEach(game.opponent, hash, [&](int pos) {
            const auto col = static_cast<std::size_t>(pos) + 2;
            marked[col / 64] |= std::uint64_t{1} << (col % 64);
            scoreAt[col] = game.score;
            lowest = std::min(lowest, col / 64);
            highest = std::max(highest, col / 64);
        });
    };
    // Each entry is looked up once the next one is read, its slot on its way meanwhile.
    GameEntry pending;
    std::size_t pendingHash = 0;
    bool hasPending = false;
    ForEachGame(history, [&](const GameEntry& game) {
        const std::size_t hash = NameIndex::HashOf(game.opponent);
        index.Ahead(hash);
        if (hasPending) {
            give(pending, pendingHash);
        }
        pending = game;
        pendingHash = hash;
        hasPending = true;
    });
    if (hasPending) {
        give(pending, pendingHash);
    }
    // The marks go even when a measure throws part way, so that the thread's next row starts clean.
    struct Unmark {
        std::vector<std::uint64_t>& marked;
        std::size_t from;
        std::size_t to;
        ~Unmark() {
            for (std::size_t w = from; w <= to && w < marked.size(); ++w) {
                marked[w] = 0;
            }
        }
    } unmark{marked, lowest, highest};
    for (std::size_t w = lowest; w <= highest && w < words; ++w) {
        for (std::uint64_t bits = marked[w]; bits != 0; bits &= bits - 1) {
            const std::size_t col = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            writer.Add(static_cast<int>(col), scoreAt[col]);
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

void BuildTeamRow(StringGrid::RowWriter& writer, int row, const TeamFields& team, const NameIndex& index,
                  int teams) {
    writer.Add(0, IntToStr(row));
    writer.Add(1, team.nazv);
    AddHistoryScores(writer, team.igry, index, teams + 4);
    std::string goals;
    goals.reserve(team.zab.size() + 1 + team.prop.size());
    goals.append(team.zab).append(1, ':').append(team.prop);
    writer.Add(teams + 2, goals);
    writer.Add(teams + 3, team.ochki);
}

void WriteTeamTable(StringGrid& grid, const std::function<TeamFields(int position)>& teamAt,
                    const NameIndex& index, int teams, int workers, const ProgressStage& stage) {
    // The header row is built among the team rows, first, so that its thousands of numbers are
    // measured beside them rather than after them.
    const std::string numberHeader(grid.Cell(0, 0));
    const std::string teamHeader(grid.Cell(1, 0));
    grid.FillRows(
        0, teams + 1,
        [&](int row, StringGrid::RowWriter& writer) {
            if (row > 0) {
                BuildTeamRow(writer, row, teamAt(row - 1), index, teams);
                return;
            }
            writer.Add(0, numberHeader);
            writer.Add(1, teamHeader);
            for (int p = 0; p < teams; ++p) {
                writer.Add(p + 2, IntToStr(p + 1));
            }
            writer.Add(teams + 2, GoalsHeaderText());
            writer.Add(teams + 3, PointsHeaderText());
        },
        workers > 0 ? workers : WorkersForRows(teams),
        [&](int done) {
            // Counted in team rows, as the bar was before the header row joined them.
            if (done > 1) {
                stage.Check(done - 1, teams);
            }
        });
}

} // namespace korvalen
