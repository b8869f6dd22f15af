/*
 * Turns a season's games into team records and cross table rows for the store and the grid.
 * TeamDerivation yields a team's record and result cells together, and EmitRow turns these into
 * column texts for the full write and for the rewrite of a few rows. A full write derives the
 * teams in parallel, fills the grid and hands the records to the store last. A partial rewrite
 * returns what it replaced, and ExchangeRows trades that with what is shown.
 */
#include "tables/SeasonTable.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "gamefile/SeasonRecords.h"
#include "grid/Workers.h"
#include "model/Convert.h"
#include "tables/CrossTable.h"
#include "tables/LayoutTexts.h"

namespace korvalen {

namespace {

// Every team's record (unless given) and the result cells of its row, each team derived in one
// pass over its games, on as many threads as the season's size calls for. The cells of team p are
// cells[first[p] .. first[p] + count[p]).
struct DerivedTable {
    std::vector<kom> records;
    // One entry more than there are teams: running sums of each team's largest possible cell
    // count. Maxima of 3, 2 and 4 give 0, 3, 5, 9, so 9 cells are allocated.
    std::vector<std::size_t> first;
    // The cells really filled, which may be fewer than the room from first[p] to first[p + 1]; the
    // rest stay unwritten and must not be read.
    std::vector<std::size_t> count;
    std::unique_ptr<ResultCell[]> cells;
};

DerivedTable DeriveTable(const Season& season, bool withRecords) {
    const int n = season.TeamCount();
    DerivedTable table;
    if (withRecords) {
        table.records.resize(static_cast<std::size_t>(n));
    }
    table.first.resize(static_cast<std::size_t>(n) + 1);
    table.count.resize(static_cast<std::size_t>(n));
    if (n == 0) {
        return table;
    }
    for (int p = 0; p < n; ++p) {
        const auto at = static_cast<std::size_t>(p);
        table.first[at + 1] = table.first[at] + TeamDerivation::MaxCells(season, p);
    }
    // Left unwritten here: each thread is the first to touch its teams' cells.
    table.cells = std::make_unique_for_overwrite<ResultCell[]>(table.first.back());
    const int workers = WorkersForRows(n);
    // One derivation per worker, made by the first block that worker runs and reused for its later
    // ones. Teams write to separate elements, so the workers need no lock.
    std::vector<std::unique_ptr<TeamDerivation>> derivations(static_cast<std::size_t>(workers));
    ParallelFor(n, workers, 64, [&](int worker, int begin, int end) {
        std::unique_ptr<TeamDerivation>& derivation = derivations[static_cast<std::size_t>(worker)];
        if (!derivation) {
            derivation = std::make_unique<TeamDerivation>(season);
        }
        for (int p = begin; p < end; ++p) {
            const auto at = static_cast<std::size_t>(p);
            ResultCell* cells = table.cells.get() + table.first[at];
            table.count[at] = withRecords ? derivation->Derive(p, table.records[at], cells)
                                          : derivation->DeriveCells(p, cells);
        }
    });
    return table;
}

// Gives `emit(col, text)` the cells of team row `row` (position row - 1) as recording leaves them,
// in column order: its number, its name, its result cells, and goals and points when it played.
template <typename Emit>
void EmitRow(const Season& season, const kom& record, int row, const ResultCell* cells, std::size_t count,
             Emit&& emit) {
    const int n = season.TeamCount();
    // The texts handed to emit may lie in buffers of this function, so emit must copy whatever it
    // keeps.
    char number[16];
    const char* numberEnd = std::to_chars(number, number + sizeof number, row).ptr;
    emit(0, std::string_view(number, static_cast<std::size_t>(numberEnd - number)));
    emit(1, std::string_view(record.nazv));
    std::string scratch;
    for (std::size_t i = 0; i < count; ++i) {
        emit(cells[i].Col(), cells[i].Text(scratch));
    }
    // A team without games leaves both columns blank; otherwise zab "7" and prop "4" show as
    // "7:4".
    if (!season.GamesOf(row - 1).empty()) {
        std::string goals;
        goals.reserve(record.zab.size() + 1 + record.prop.size());
        goals.append(record.zab).append(1, ':').append(record.prop);
        emit(n + 2, std::string_view(goals));
        emit(n + 3, std::string_view(record.ochki));
    }
}

// Copies the texts, since both callers overwrite the row right after reading it.
std::vector<std::pair<int, std::string>> CellsOf(const StringGrid& SG, int row) {
    std::vector<std::pair<int, std::string>> cells;
    SG.ForEachCellInRow(row, [&cells](int col, std::string_view text) { cells.emplace_back(col, std::string(text)); });
    return cells;
}

void SetRowCells(StringGrid& SG, int row, const std::vector<std::pair<int, std::string>>& cells) {
    std::vector<StringGrid::RowCell> shown;
    shown.reserve(cells.size());
    for (const auto& [col, text] : cells) {
        shown.push_back({col, text});
    }
    SG.SetRow(row, shown);
}

// SG laid out for the records and filled with the rows `table` holds.
void WriteTable(const Season& season, const std::vector<kom>& records, const DerivedTable& table,
                StringGrid& SG) {
    // The records must be those of the season's teams in position order: row p + 1 joins
    // records[p] with the cells derived for team p.
    const int n = static_cast<int>(records.size());
    StringGrid::UpdateScope scope(SG);
    ResetTable(SG);
    if (n > 0) {
        SG.SetRowCount(n + 1);
    } else {
        // An empty season keeps two rows, so the first team of the table before has to be cleared
        // from row 1.
        SG.ClearRowFrom(1, 0);
    }
    SG.SetColCount(n + 4);
    // Copied out because FillRows rewrites row 0, where these texts stand.
    const std::string numberHeader(SG.Cell(0, 0));
    const std::string teamHeader(SG.Cell(1, 0));
    SG.FillRows(
        0, n + 1,
        [&](int row, StringGrid::RowWriter& writer) {
            if (row > 0) {
                const auto at = static_cast<std::size_t>(row - 1);
                EmitRow(season, records[at], row, table.cells.get() + table.first[at], table.count[at],
                        [&writer](int col, std::string_view text) { writer.Add(col, text); });
                return;
            }
            writer.Add(0, numberHeader);
            writer.Add(1, teamHeader);
            // Column p + 2 belongs to team p and is headed by its number: 3 teams give 1, 2, 3 in
            // columns 2 to 4, goals in 5 and points in 6.
            for (int p = 0; p < n; ++p) {
                writer.Add(p + 2, IntToStr(p + 1));
            }
            writer.Add(n + 2, GoalsHeaderText());
            writer.Add(n + 3, PointsHeaderText());
        },
        WorkersForRows(n));
    SG.FitColumns();
}

} // namespace

std::vector<kom> DeriveSeasonRecords(const Season& season) {
    const int n = season.TeamCount();
    std::vector<kom> records(static_cast<std::size_t>(n));
    const int workers = WorkersForRows(n);
    // Derive writes result cells along with the record, so each worker keeps a buffer for them
    // here; only the records are returned.
    struct Scratch {
        TeamDerivation derivation;
        std::vector<ResultCell> cells;
    };
    std::vector<std::unique_ptr<Scratch>> scratches(static_cast<std::size_t>(workers));
    ParallelFor(n, workers, 64, [&](int worker, int begin, int end) {
        std::unique_ptr<Scratch>& scratch = scratches[static_cast<std::size_t>(worker)];
        if (!scratch) {
            scratch = std::make_unique<Scratch>(Scratch{TeamDerivation(season), {}});
        }
        for (int p = begin; p < end; ++p) {
            scratch->cells.resize(std::max(scratch->cells.size(), TeamDerivation::MaxCells(season, p)));
            scratch->derivation.Derive(p, records[static_cast<std::size_t>(p)], scratch->cells.data());
        }
    });
    return records;
}

void WriteSeasonTable(const Season& season, TeamStore& store, StringGrid& SG) {
    DerivedTable table = DeriveTable(season, true);
    // Too many teams are refused here, before the grid is touched.
    CheckCapacity(table.records.size());
    WriteTable(season, table.records, table, SG);
    // Moved out only now, because WriteTable reads these same records.
    store.ReplaceTeams(std::move(table.records));
}

void WriteSeasonTable(const Season& season, std::vector<kom> records, TeamStore& store, StringGrid& SG) {
    CheckCapacity(records.size());
    const DerivedTable table = DeriveTable(season, false);
    WriteTable(season, records, table, SG);
    store.ReplaceTeams(std::move(records));
}

// Rewrites just the rows of the given teams, so SG must already be laid out for this season's team
// count; the header row and the counts stay as they are.
ReplacedRows RewriteSeasonRows(const Season& season, TeamStore& store, StringGrid& SG,
                               const std::vector<int>& positions) {
    std::vector<int> teams = positions;
    std::sort(teams.begin(), teams.end());
    // A repeated position would be saved twice, the second time with its new cells, and undoing
    // would then restore the wrong ones. {4, 1, 4} becomes {1, 4}.
    teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
    ReplacedRows replaced;
    std::vector<std::vector<std::pair<int, std::string>>> cells;
    TeamDerivation derivation(season);
    std::vector<ResultCell> results;
    for (int p : teams) {
        results.resize(std::max(results.size(), TeamDerivation::MaxCells(season, p)));
        kom record;
        const std::size_t count = derivation.Derive(p, record, results.data());
        std::vector<std::pair<int, std::string>>& row = cells.emplace_back();
        EmitRow(season, record, p + 1, results.data(), count,
                [&row](int col, std::string_view text) { row.emplace_back(col, std::string(text)); });
        // Holds the new record for now; the swap below leaves the former one in its place.
        replaced.records.emplace_back(p, std::move(record));
    }
    // Everything is derived: from here on only the grid's writes can fail, and they are undone.
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const int row = teams[i] + 1;
        replaced.rows.push_back({row, CellsOf(SG, row)});
        SetRowCells(SG, row, cells[i]);
    }
    for (auto& [p, record] : replaced.records) {
        std::swap(store.Teams[p], record);
    }
    SG.FitColumns(&replaced.widths);
    return replaced;
}

// Its own inverse: a first call brings back what the rewrite replaced, a second one the rewritten
// rows. These rows must not change in between, as each call trades whatever is there.
void ExchangeRows(TeamStore& store, StringGrid& SG, ReplacedRows& replaced) {
    for (ReplacedRows::Row& row : replaced.rows) {
        std::vector<std::pair<int, std::string>> shown = CellsOf(SG, row.row);
        SetRowCells(SG, row.row, row.cells);
        row.cells = std::move(shown);
    }
    // Widths are exchanged as held instead of fitted anew, so the columns return to exactly the
    // width they had.
    for (StringGrid::ColumnWidth& held : replaced.widths) {
        const int shown = SG.ColWidth(held.col);
        SG.SetColWidth(held.col, held.width);
        held.width = shown;
    }
    for (auto& [p, record] : replaced.records) {
        std::swap(store.Teams[p], record);
    }
}

} // namespace korvalen
