#pragma once
// The store and the cross table SG as a season's games give them: what OK and then recording every
// game one by one would have left.

#include <vector>

#include "gamefile/Season.h"
#include "grid/StringGrid.h"
#include "model/TeamStore.h"
#include "tables/RecordGame.h"

namespace korvalen {

/// Replaces the store's teams by the season's records (DeriveRecords) and writes SG whole: the
/// headers, each team's number and name, the result cells recording would have written, and goals
/// and points for the teams that played; then fits the columns. SG is reset to the empty layout
/// first; an empty season keeps the layout's two rows, row 1 emptied. Throws (ConvertError,
/// CapacityError) before anything changes.
void WriteSeasonTable(const Season& season, TeamStore& store, StringGrid& SG);
/// The same with the season's records already derived (DeriveSeasonRecords).
void WriteSeasonTable(const Season& season, std::vector<kom> records, TeamStore& store, StringGrid& SG);
/// DeriveRecords on as many threads as the season's size calls for.
std::vector<kom> DeriveSeasonRecords(const Season& season);

/// What rewriting some teams' rows replaced: their records, their rows' cells and the widths the
/// fit changed. Exchanging it with the tournament takes the rewrite back, and exchanging again does
/// it once more.
struct ReplacedRows {
    struct Row {
        int row = 0;
        std::vector<std::pair<int, std::string>> cells; // every cell of the row that holds text
    };
    std::vector<std::pair<int, kom>> records;
    std::vector<Row> rows;
    std::vector<StringGrid::ColumnWidth> widths;
};

/// After a change of the season's games that kept its teams: the records of the teams at
/// `positions` and their rows of SG derived again, the columns fitted. SG must show the season's
/// teams as WriteSeasonTable lays them out. Throws before anything changes.
ReplacedRows RewriteSeasonRows(const Season& season, TeamStore& store, StringGrid& SG,
                               const std::vector<int>& positions);

/// Puts back what `replaced` holds and keeps what was there instead.
void ExchangeRows(TeamStore& store, StringGrid& SG, ReplacedRows& replaced);

} // namespace korvalen
