/*
 * Checks the grid layouts of the cross table: the empty table, a table made from a list of names,
 * a refused list and a table rebuilt from stored histories. Row 0 holds the headers and team n has
 * row n and column n + 1, with goals and points in the last two columns. Most tests reset a grid,
 * apply a list or a rebuild, and compare whole rows as UTF-8, while the grid itself holds
 * Windows-1251 text.
 */
#include "tables/CrossTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "grid/StringGrid.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/GridTestSupport.h"

namespace korvalen {
namespace {

using testing::LiteralFit;
using testing::Measure7;
using testing::Picture;
using testing::RowUtf8;
using testing::StoreOf;
using testing::Widths;
using Row = std::vector<std::string>;

// Converts test literals to Windows-1251, where a Cyrillic letter takes one byte. The widths
// expected under Measure7 count on that.
std::vector<std::string> Names(const std::vector<std::string>& utf8) {
    std::vector<std::string> names;
    for (const auto& name : utf8) {
        names.push_back(Win1251(name));
    }
    return names;
}

TEST(CrossTable, ResetTableGivesTheEmptyLayoutFromAnyGrid) {
    StringGrid grid(Measure7);
    ResetTable(grid);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "М", "О"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"", "", "", ""}));
    EXPECT_EQ(Widths(grid), (std::vector<int>{64, 64, 64, 64}));
    // The rows above are compared after conversion to UTF-8; this looks at the stored byte itself,
    // the code page's number sign.
    EXPECT_EQ(grid.Cell(0, 0), "\xB9");

    // A grid whose fixed row was lowered to 0 by a one-row table gets it back.
    grid.SetRowCount(1);
    // Stops here if the fixed row is still there, because the reset below would then have nothing
    // to restore.
    ASSERT_EQ(grid.FixedRows(), 0);
    ResetTable(grid);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
}

TEST(CrossTable, ResetTableOfATenTeamGridKeepsTheFirstTeamRow) {
    TeamStore store;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("T" + std::to_string(i));
    }
    StringGrid grid(Measure7);
    ApplyTeamList(store, grid, names);
    // Ten teams make 14 columns and 11 rows, so columns 2 and 3 are the results against the first
    // two teams. A reset to 4 columns and 2 rows leaves these cells in view, now under the goals
    // and points headers.
    grid.SetCell(2, 1, "x");
    grid.SetCell(3, 1, "1:0");
    grid.FitColumns();
    const std::vector<int> widths = Widths(grid);

    ResetTable(grid);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "М", "О"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "T0", "x", "1:0"}));
    // The four remaining columns keep the widths fitted for the large table; the reset does not
    // measure them again or return them to 64.
    EXPECT_EQ(Widths(grid), (std::vector<int>(widths.begin(), widths.begin() + 4)));

    // Unlike ResetTable, this also empties the row below the headers, so the first team does not
    // linger.
    ResetForNewTable(grid);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "М", "О"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"", "", "", ""}));
}

TEST(CrossTable, FitOnTheEmptyLayoutIsEachHeaderPlusFive) {
    StringGrid grid(Measure7);
    ResetTable(grid);
    // At seven pixels a byte plus five, a header of one byte gives 1 * 7 + 5 = 12 and one of seven
    // bytes gives 7 * 7 + 5 = 54.
    grid.FitColumns();
    // One byte each for "№", "М" and "О", seven for "Команда".
    EXPECT_EQ(Widths(grid), (std::vector<int>{12, 54, 12, 12}));
}

TEST(CrossTable, TeamListGivesTheLayoutOfThreeTeams) {
    TeamStore store;
    StringGrid grid(Measure7);
    ResetTable(grid);
    ApplyTeamList(store, grid, Names({"Альфа", "B", "C"}));

    ASSERT_EQ(store.TeamCount, 3);
    EXPECT_EQ(store.Teams[0], NewTeam(Win1251("Альфа"), 1));
    EXPECT_EQ(store.Teams[2], NewTeam("C", 3));
    // Number and name, three opponents, goals and points: 2 + 3 + 2 = 7 columns.
    EXPECT_EQ(grid.ColCount(), 7);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "1", "2", "3", "М", "О"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "Альфа", "", "", "", "", ""}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "B", "", "", "", "", ""}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"3", "C", "", "", "", "", ""}));
    // There is no FitColumns call in this test, so the match shows that applying the list has
    // already fitted the columns.
    EXPECT_EQ(Widths(grid), LiteralFit(grid));
}

TEST(CrossTable, TeamListLeavesNoResultGoalOrPointOfAnEarlierTable) {
    TeamStore store;
    StringGrid grid(Measure7);
    ResetTable(grid);
    ApplyTeamList(store, grid, Names({"A", "B", "C"}));
    // Fills the three result columns and the goals and points columns of each team, so that any
    // cell left uncleared can be recognised.
    for (int r = 1; r <= 3; ++r) {
        for (int c = 2; c <= 6; ++c) {
            grid.SetCell(c, r, "old");
        }
    }
    ApplyTeamList(store, grid, Names({"X", "Y"}));
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "1", "2", "М", "О"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "X", "", "", "", ""}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "Y", "", "", "", ""}));
    // Growing again uncovers no text of the first table.
    grid.SetRowCount(4);
    // Two teams took 6 columns and 3 rows. Growing to 7 and 4 brings back column 6 and row 3,
    // which both held "old" before.
    grid.SetColCount(7);
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"", "", "", "", "", "", ""}));
    EXPECT_EQ(grid.Cell(6, 1), "");
}

TEST(CrossTable, EmptyTeamListLeavesNoFixedRow) {
    TeamStore store = StoreOf({"A"});
    StringGrid grid(Measure7);
    ResetTable(grid);
    // An empty list is accepted: it removes the stored team and leaves the header row alone, where
    // ResetTable would leave two rows.
    ApplyTeamList(store, grid, {});
    EXPECT_EQ(store.TeamCount, 0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "М", "О"}));
}

// One refused list, with its names in UTF-8, and the full message expected for it.
struct RefusedList {
    const char* name;
    std::vector<std::string> names;
    std::string message; // UTF-8
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefusedList& c, std::ostream* os) {
    *os << c.name;
}

class TeamListRefusal : public ::testing::TestWithParam<RefusedList> {};

TEST_P(TeamListRefusal, ChangesNothing) {
    const RefusedList& c = GetParam();
    TeamStore store = StoreOf({"Old1", "Old2"});
    StringGrid grid(Measure7);
    ResetTable(grid);
    ApplyTeamList(store, grid, Names({"Old1", "Old2"}));
    // A score cannot be recovered from the names, so a refused call that had already cleared or
    // rebuilt the grid would show up in the picture.
    grid.SetCell(3, 1, "2:0");
    const TeamStore before = store;
    const auto picture = Picture(grid);
    try {
        ApplyTeamList(store, grid, Names(c.names));
        // Records the failure without leaving the test, so the comparisons below still run.
        ADD_FAILURE() << "accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(Cp1251ToUtf8(e.what()), c.message);
    }
    EXPECT_EQ(store.TeamCount, before.TeamCount);
    EXPECT_EQ(store.Teams[0], before.Teams[0]);
    EXPECT_EQ(store.Teams[1], before.Teams[1]);
    EXPECT_EQ(Picture(grid), picture);
}

// The first bad character of the first bad name decides the message. In Bar, "Б|В" is reported
// ahead of "x!", and in ControlAfterBar the bar is reported ahead of the line feed behind it.
// Printable characters are quoted, while control characters are given by their decimal code, such
// as 26 for \x1a.
INSTANTIATE_TEST_SUITE_P(
    CrossTable, TeamListRefusal,
    ::testing::Values(
        RefusedList{"Bar", {"A", "Б|В", "x!"}, "Название команды \"Б|В\" содержит недопустимый символ \"|\""},
        RefusedList{"Backslash", {"a\\b"}, "Название команды \"a\\b\" содержит недопустимый символ \"\\\""},
        RefusedList{"FirstCharacterOfName",
                    {"ok", "a!b|c"},
                    "Название команды \"a!b|c\" содержит недопустимый символ \"!\""},
        RefusedList{"LineFeed",
                    {"A", "Spartak\n"},
                    "Название команды \"Spartak\n\" содержит недопустимый символ с кодом 10"},
        RefusedList{
            "CarriageReturn", {"A\rB"}, "Название команды \"A\rB\" содержит недопустимый символ с кодом 13"},
        RefusedList{
            "Byte26", {"A\x1a"}, "Название команды \"A\x1a\" содержит недопустимый символ с кодом 26"},
        RefusedList{"Tab", {"\tA"}, "Название команды \"\tA\" содержит недопустимый символ с кодом 9"},
        RefusedList{"Code1",
                    {"A\x01"
                     "B"},
                    "Название команды \"A\x01"
                    "B\" содержит недопустимый символ с кодом 1"},
        RefusedList{"Delete", {"A\x7f"}, "Название команды \"A\x7f\" содержит недопустимый символ с кодом 127"},
        // Byte 0x98 is the C1 control U+0098, the one control above 127 that the code page holds.
        RefusedList{"C1Control",
                    {"\xc2\x98Zenit"},
                    "Название команды \"\xc2\x98Zenit\" содержит недопустимый символ с кодом 152"},
        RefusedList{
            "ControlAfterBar", {"a|\nb"}, "Название команды \"a|\nb\" содержит недопустимый символ \"|\""},
        RefusedList{"TooMany", std::vector<std::string>(6002, "T"),
                    "Таблица вмещает не более 6001 команды, а здесь их 6002"}),
    [](const auto& info) { return std::string(info.param.name); });

// Teams given as (name, history) pairs; goals and points distinct per team.
TeamStore StoreWithHistories(const std::vector<std::pair<std::string, std::string>>& teams) {
    TeamStore store;
    std::vector<kom> records;
    for (std::size_t i = 0; i < teams.size(); ++i) {
        kom team = NewTeam(teams[i].first, static_cast<int>(i) + 1);
        team.igry = teams[i].second;
        // The third team, at i = 2, gets "12", "2" and "6", shown later as "12:2" and "6". These
        // figures do not agree with the histories, so a rebuild that computed them from the scores
        // instead of copying them would fail.
        team.zab = std::to_string(i + 10);
        team.prop = std::to_string(i);
        team.ochki = std::to_string(3 * i);
        records.push_back(team);
    }
    store.ReplaceTeams(records);
    return store;
}

TEST(CrossTable, RebuildWritesScoresUnderTheOpponentsColumns) {
    // An entry is the opponent's name, "!", and the score, between backslashes; the blanks around
    // the score do not reach the grid. C is team 3, so A's 2:1 lands in column 4.
    TeamStore store = StoreWithHistories({{"A", "\\C! 2:1 \\"}, {"B", "\\A! 1:3 \\"}, {"C", ""}});
    StringGrid grid(Measure7);
    ResetTable(grid);
    RebuildCrossTable(store, grid);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.ColCount(), 7);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "1", "2", "3", "М", "О"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "A", "", "", "2:1", "10:0", "0"}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "B", "1:3", "", "", "11:1", "3"}));
    // C has no history, so its results stay empty although A has an entry against C: a score is
    // not mirrored into the opponent's row.
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"3", "C", "", "", "", "12:2", "6"}));
}

TEST(CrossTable, RebuildMatchesEveryTeamOfTheNameAndTheLaterEntryWins) {
    // Teams 1 and 3 share the name A, so B's entry against A fills columns 2 and 4, and its later
    // 2:0 replaces 1:0 in both. The doubled backslashes leave empty entries, which write nothing.
    TeamStore store = StoreWithHistories({{"A", ""},
                                          {"B", "\\A!1:0\\Nobody!5:5\\\\A!2:0\\\\"},
                                          {"A", "\\B!0:1\\B!0:2\\\\"},
                                          {"!x", ""},
                                          {"", "\\!9:9\\"}});
    StringGrid grid(Measure7);
    ResetTable(grid);
    RebuildCrossTable(store, grid);
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "B", "2:0", "", "2:0", "", "", "11:1", "3"}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"3", "A", "", "0:2", "", "", "", "12:2", "6"}));
    // An entry with an empty name is the team with the empty name.
    EXPECT_EQ(RowUtf8(grid, 5), (Row{"5", "", "", "", "", "", "9:9", "14:4", "12"}));
    // Header row, four texts per team row (the empty name stores nothing) and the four scores:
    // the entry against "Nobody" wrote nothing.
    EXPECT_EQ(grid.StoredCellCount(), 9 + 5 * 4 - 1 + 4);
}

TEST(CrossTable, RebuildOfAnEmptyTableKeepsTheResetLayout) {
    TeamStore store;
    StringGrid grid(Measure7);
    ResetTable(grid);
    // With no teams the rebuild keeps the blank second row and the fixed header, whereas an empty
    // list given to ApplyTeamList leaves one row.
    RebuildCrossTable(store, grid);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"№", "Команда", "М", "О"}));
}

TEST(CrossTable, RebuildLeavesNoCellOfTheTableBefore) {
    StringGrid grid(Measure7);
    ResetTable(grid);
    // A's 1:0 against B lies in column 3 of row 1, a cell that ResetTable keeps. The second
    // rebuild has to clear it itself, and its table has the same size, so leftovers in the other
    // rows would show too.
    RebuildCrossTable(StoreWithHistories({{"A", "\\B!1:0\\"}, {"B", "\\A!0:4\\"}, {"C", "\\A!3:3\\"}}), grid);
    ResetTable(grid);
    RebuildCrossTable(StoreWithHistories({{"A", ""}, {"B", ""}, {"C", ""}}), grid);
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "A", "", "", "", "10:0", "0"}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "B", "", "", "", "11:1", "3"}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"3", "C", "", "", "", "12:2", "6"}));
}

} // namespace
} // namespace korvalen
