// The store and SG a season's games give, written whole or row by row, against recording the same
// games one by one.

#include "tables/SeasonTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gamefile/SeasonRecords.h"
#include "gamefile/SeasonTestSupport.h"
#include "files/TableFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/GridTestSupport.h"
#include "tables/CrossTable.h"

namespace korvalen {
namespace {

using testing::Measure7;
using testing::RandomSeason;
using testing::Recorded;
using testing::RecordOneByOne;

// Every cell that holds text and every width: a big grid compared at the cost of its cells.
struct Shown {
    int rows = 0;
    int cols = 0;
    // Row, column, text, in the order the grid is walked. Two lists match only if they hold the
    // same texts at the same places in the same order.
    std::vector<std::tuple<int, int, std::string>> cells;
    std::vector<int> widths;

    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownBy(const StringGrid& SG) {
    Shown shown{SG.RowCount(), SG.ColCount(), {}, {}};
    for (int r = 0; r < SG.RowCount(); ++r) {
        SG.ForEachCellInRow(r, [&](int c, std::string_view text) {
            // Copied into a string, so a picture taken earlier keeps its texts when the grid is
            // rewritten.
            shown.cells.emplace_back(r, c, std::string(text));
        });
    }
    for (int c = 0; c < SG.ColCount(); ++c) {
        shown.widths.push_back(SG.ColWidth(c));
    }
    return shown;
}

// The first difference between two grids, readably; empty when they show the same.
std::string Difference(const Shown& a, const Shown& b) {
    if (a.rows != b.rows || a.cols != b.cols) {
        return "counts " + std::to_string(a.cols) + "x" + std::to_string(a.rows) + " against " +
               std::to_string(b.cols) + "x" + std::to_string(b.rows);
    }
    const auto text = [](const std::tuple<int, int, std::string>& cell) {
        // Prints the column before the row, the reverse of the order in the tuple.
        return "(" + std::to_string(std::get<1>(cell)) + ", " + std::to_string(std::get<0>(cell)) + ") \"" +
               Cp1251ToUtf8(std::get<2>(cell)) + "\"";
    };
    // Runs to the end of the longer list, so a surplus cell is reported against "none" and the
    // shorter list is never read past its end.
    for (std::size_t i = 0; i < std::max(a.cells.size(), b.cells.size()); ++i) {
        if (i >= a.cells.size() || i >= b.cells.size() || a.cells[i] != b.cells[i]) {
            return "cell " + (i < a.cells.size() ? text(a.cells[i]) : "none") + " against " +
                   (i < b.cells.size() ? text(b.cells[i]) : "none");
        }
    }
    // Both lists have one width per column, and the column counts were found equal above, so an
    // index valid for one is valid for the other.
    for (std::size_t c = 0; c < a.widths.size(); ++c) {
        if (a.widths[c] != b.widths[c]) {
            return "column " + std::to_string(c) + " " + std::to_string(a.widths[c]) + " wide against " +
                   std::to_string(b.widths[c]);
        }
    }
    return {};
}

std::vector<kom> TeamsOf(const TeamStore& store) {
    // Only the first TeamCount entries are teams of the table; what the array holds beyond them
    // takes no part in the comparison.
    return {store.Teams.begin(), store.Teams.begin() + store.TeamCount};
}

// The first team whose record differs, readably; empty when none does.
std::string Difference(const std::vector<kom>& a, const std::vector<kom>& b) {
    if (a.size() != b.size()) {
        return std::to_string(a.size()) + " teams against " + std::to_string(b.size());
    }
    for (std::size_t p = 0; p < a.size(); ++p) {
        if (a[p] != b[p]) {
            return "team " + std::to_string(p) + ": " + Cp1251ToUtf8(FormatTableFile(&a[p], 1)) + " against " +
                   Cp1251ToUtf8(FormatTableFile(&b[p], 1));
        }
    }
    return {};
}

// The store and SG of a program started afresh.
struct Table {
    TeamStore store;
    std::unique_ptr<StringGrid> SG = std::make_unique<StringGrid>(Measure7);
    Table() { ResetTable(*SG); }
};

// `season` without team `id` and its games, as withdrawing the team leaves it.
Season Without(Season season, std::int64_t id) {
    // The removals are gathered first and applied together after the loop, so the games are not
    // changed while they are being walked. `season` is a copy, and the caller's stays whole.
    SeasonEdit edit;
    edit.removeTeams.push_back(season.Teams()[season.PositionOf(id)]);
    for (const auto& [gameId, game] : season.Games()) {
        // One test for both sides, so a game of the team against itself is listed once.
        if (game.winner == id || game.loser == id) {
            edit.removeGames.push_back(game);
        }
    }
    season.Apply(edit);
    return season;
}

TEST(SeasonTable, AWholeTableIsWhatRecordingGives) {
    // A fixed seed repeats the same seasons on each run, so a failure can be reproduced. The draws
    // share one generator: adding or moving one changes the seasons drawn after it.
    std::mt19937 random(22);
    // Above a thousand teams the rows are derived and written on several threads, in pieces.
    const Season big = RandomSeason(random, 1300, 5000);
    const struct Case {
        const char* what;
        Season season;
    } cases[] = {
        {"one team without games", RandomSeason(random, 1, 0)},
        {"a small season", RandomSeason(random, 7, 40)},
        {"a big season", big},
        {"a big season after a team's withdrawal", Without(big, 3)},
    };
    for (const Case& c : cases) {
        Recorded recorded = RecordOneByOne(c.season);
        // Fits the recorded grid to its final texts, so that the widths can be compared with those
        // of a table written whole.
        recorded.SG->FitColumns();
        // OK numbers the teams afresh; a season keeps each team's number as it was typed.
        for (int p = 0; p < c.season.TeamCount(); ++p) {
            recorded.store.Teams[p].nomer = c.season.Teams()[p].number;
        }
        Table whole;
        WriteSeasonTable(c.season, whole.store, *whole.SG);
        EXPECT_EQ(Difference(ShownBy(*whole.SG), ShownBy(*recorded.SG)), "") << c.what;
        EXPECT_EQ(Difference(TeamsOf(whole.store), TeamsOf(recorded.store)), "") << c.what;
        // The records derived beforehand give the same.
        Table given;
        WriteSeasonTable(c.season, DeriveSeasonRecords(c.season), given.store, *given.SG);
        EXPECT_EQ(Difference(ShownBy(*given.SG), ShownBy(*recorded.SG)), "") << c.what;
        EXPECT_EQ(Difference(TeamsOf(given.store), TeamsOf(recorded.store)), "") << c.what;
    }
}

TEST(SeasonTable, AnEmptySeasonKeepsTheEmptyLayoutsTwoRows) {
    Table empty;
    ResetTable(*empty.SG);
    // Empties the whole of row 1, from column 0, which leaves the layout with no text in that row
    // to stand as the expected picture.
    empty.SG->ClearRowFrom(1, 0);
    empty.SG->FitColumns();
    std::mt19937 random(25);
    Table table;
    // Twenty teams are written first, so that rows, texts or widths left behind by them would show
    // once the empty season is written over them.
    WriteSeasonTable(RandomSeason(random, 20, 60), table.store, *table.SG);
    WriteSeasonTable(Season(), table.store, *table.SG);
    EXPECT_EQ(Difference(ShownBy(*table.SG), ShownBy(*empty.SG)), "");
    EXPECT_EQ(table.store.TeamCount, 0);
}

TEST(SeasonTable, AnUnreadableScoreInAnyPieceChangesNothing) {
    std::mt19937 random(23);
    Table table;
    WriteSeasonTable(RandomSeason(random, 20, 60), table.store, *table.SG);
    const Shown before = ShownBy(*table.SG);
    const std::vector<kom> teamsBefore = TeamsOf(table.store);
    // Teams near the start, the middle and the end of the 1300, so that the failure comes up in
    // different pieces of the work.
    for (std::int64_t team : {1, 700, 1300}) {
        Season bad = RandomSeason(random, 1300, 3000);
        // The opponent is the next team, wrapping at the end: 700 meets 701 and 1300 meets 1. The
        // x cannot be read as a number, which is what raises the ConvertError.
        bad.AddGame({bad.NextGameId(), team, team % 1300 + 1, " 1:x ", Field::Neutral, 0});
        EXPECT_THROW(WriteSeasonTable(bad, table.store, *table.SG), ConvertError) << team;
        // The table under test has 20 teams and the refused season 1300, so even a change of the
        // row count alone would be caught. The same table serves all three rounds, each starting
        // from the unchanged state.
        EXPECT_EQ(Difference(ShownBy(*table.SG), before), "") << team;
        EXPECT_EQ(Difference(TeamsOf(table.store), teamsBefore), "") << team;
    }
}

TEST(SeasonTable, RewrittenRowsAreTheTableWrittenWholeAndExchangeBack) {
    std::mt19937 random(24);
    const Season before = RandomSeason(random, 1300, 4000);
    Table table;
    WriteSeasonTable(before, table.store, *table.SG);
    const Shown shownBefore = ShownBy(*table.SG);
    const std::vector<kom> teamsBefore = TeamsOf(table.store);

    Season after = before;
    // The added games involve only teams 5 and 1300: one against itself, one with a long score
    // that can widen columns, and one away.
    after.AddGame({after.NextGameId(), 5, 5, " 2:2 ", Field::Neutral, 0});
    after.AddGame({after.NextGameId(), 5, 1300, "12:34567890", Field::Neutral, 0});
    after.AddGame({after.NextGameId(), 1300, 5, " 1:0 ", Field::Away, 0});
    // Positions count from 0, so teams 5 and 1300 are 4 and 1299. They are given out of order and
    // one of them twice, which the call must accept and still give the table written whole.
    ReplacedRows replaced = RewriteSeasonRows(after, table.store, *table.SG, {1299, 4, 1299});
    Table whole;
    WriteSeasonTable(after, whole.store, *whole.SG);
    EXPECT_EQ(Difference(ShownBy(*table.SG), ShownBy(*whole.SG)), "");
    EXPECT_EQ(Difference(TeamsOf(table.store), TeamsOf(whole.store)), "");

    // Puts the replaced rows and records back. Columns widened by the long score must return to
    // their former widths too, since the picture compared includes them.
    ExchangeRows(table.store, *table.SG, replaced);
    EXPECT_EQ(Difference(ShownBy(*table.SG), shownBefore), "");
    EXPECT_EQ(Difference(TeamsOf(table.store), teamsBefore), "");
}

} // namespace
} // namespace korvalen
