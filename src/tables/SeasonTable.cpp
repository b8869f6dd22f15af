#include "tables/SeasonTable.h"

#include <algorithm>
#include <utility>

#include "gamefile/SeasonRecords.h"
#include "grid/Workers.h"
#include "model/Convert.h"
#include "tables/CrossTable.h"
#include "tables/LayoutTexts.h"

namespace korvalen {

namespace {

// The cells of team row `row` (position row - 1) as recording leaves them, in column order.
std::vector<std::pair<int, std::string>> RowCells(const Season& season, const kom& record, int row) {
    const int n = season.TeamCount();
    DerivedRow derived = DeriveRow(season, row - 1);
    std::vector<std::pair<int, std::string>> cells;
    cells.reserve(derived.results.size() + 4);
    cells.emplace_back(0, IntToStr(row));
    cells.emplace_back(1, record.nazv);
    for (auto& cell : derived.results) {
        cells.push_back(std::move(cell));
    }
    if (derived.played) {
        cells.emplace_back(n + 2, record.zab + ":" + record.prop);
        cells.emplace_back(n + 3, record.ochki);
    }
    return cells;
}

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

} // namespace

std::vector<kom> DeriveSeasonRecords(const Season& season) {
    const int n = season.TeamCount();
    std::vector<kom> records(static_cast<std::size_t>(n));
    ParallelFor(n, WorkersForRows(n), 64, [&](int, int begin, int end) {
        for (int p = begin; p < end; ++p) {
            records[static_cast<std::size_t>(p)] = DeriveRecord(season, p);
        }
    });
    return records;
}

void WriteSeasonTable(const Season& season, TeamStore& store, StringGrid& SG) {
    WriteSeasonTable(season, DeriveSeasonRecords(season), store, SG);
}

void WriteSeasonTable(const Season& season, std::vector<kom> records, TeamStore& store, StringGrid& SG) {
    CheckCapacity(records.size());
    const int n = static_cast<int>(records.size());
    {
        StringGrid::UpdateScope scope(SG);
        ResetTable(SG);
        if (n > 0) {
            SG.SetRowCount(n + 1);
        } else {
            SG.ClearRowFrom(1, 0);
        }
        SG.SetColCount(n + 4);
        const std::string numberHeader(SG.Cell(0, 0));
        const std::string teamHeader(SG.Cell(1, 0));
        SG.FillRows(
            0, n + 1,
            [&](int row, StringGrid::RowWriter& writer) {
                if (row > 0) {
                    for (const auto& [col, text] : RowCells(season, records[row - 1], row)) {
                        writer.Add(col, text);
                    }
                    return;
                }
                writer.Add(0, numberHeader);
                writer.Add(1, teamHeader);
                for (int p = 0; p < n; ++p) {
                    writer.Add(p + 2, IntToStr(p + 1));
                }
                writer.Add(n + 2, GoalsHeaderText());
                writer.Add(n + 3, PointsHeaderText());
            },
            WorkersForRows(n));
        SG.FitColumns();
    }
    store.ReplaceTeams(std::move(records));
}

ReplacedRows RewriteSeasonRows(const Season& season, TeamStore& store, StringGrid& SG,
                               const std::vector<int>& positions) {
    std::vector<int> teams = positions;
    std::sort(teams.begin(), teams.end());
    teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
    ReplacedRows replaced;
    std::vector<std::vector<std::pair<int, std::string>>> cells;
    for (int p : teams) {
        kom record = DeriveRecord(season, p);
        cells.push_back(RowCells(season, record, p + 1));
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

void ExchangeRows(TeamStore& store, StringGrid& SG, ReplacedRows& replaced) {
    for (ReplacedRows::Row& row : replaced.rows) {
        std::vector<std::pair<int, std::string>> shown = CellsOf(SG, row.row);
        SetRowCells(SG, row.row, row.cells);
        row.cells = std::move(shown);
    }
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
