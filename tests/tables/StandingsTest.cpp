/*
 * Checks how ShowStandings turns a store of teams into the final table: the ranking, the cells it
 * writes and what it does with totals that are not numbers. Stores come from two places:
 * WorkedExample plays games through RecordGame, while StoreOf sets the totals directly so that a
 * case can hold values no game would give. Each grid goes through ResetTable before its first
 * ShowStandings, and the tests then read it back as UTF-8 rows, as names by place or as a whole
 * picture. Two parameterized suites cover the sort keys and the texts that stop a run.
 */
#include "tables/Standings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/GridTestSupport.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"

namespace korvalen {
namespace {

using testing::LiteralFit;
using testing::Measure7;
using testing::Picture;
using testing::RowUtf8;
using testing::Widths;
using Row = std::vector<std::string>;

// Converted to Windows-1251 before they reach RecordGame; the expected rows can stay readable
// because RowUtf8 hands the cells back as UTF-8.
const std::string Home = Win1251("на своём");
const std::string Away = Win1251("на чужом");

// The four teams and games of the worked example, recorded as the game entry panel would.
TeamStore WorkedExample() {
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B", "C", "D"});
    // Built only after ApplyTeamList, because it takes the teams and their count from the store as
    // they are at this moment.
    const NameIndex names(store.Teams.data(), store.TeamCount);
    RecordGame(store, SG, names, {"C", "A", Home, " 1:0 "});
    RecordGame(store, SG, names, {"C", "B", Away, " 1:0 "});
    RecordGame(store, SG, names, {"A", "D", Home, " 3:2 "});
    RecordGame(store, SG, names, {"B", "D", Away, " 4:0 "});
    return store;
}

// The names the final table shows, by place.
std::vector<std::string> NamesShownBy(const StringGrid& SG2) {
    std::vector<std::string> names;
    // Row 0 is the heading, so the places start at row 1. Cell takes the column first: 1 is the
    // name column.
    for (int r = 1; r < SG2.RowCount(); ++r) {
        names.emplace_back(SG2.Cell(1, r));
    }
    return names;
}

// B and A both have 3 points, so the goals decide: B's 4:1 is a difference of 3, A's 3:3 is 0.
// With four teams the grid has 4 + 1 rows, and 4 + 4 columns for number, name and the two totals.
TEST(Standings, WorkedExampleIsRankedByPointsThenDifference) {
    const TeamStore store = WorkedExample();
    const TeamStore before = store;
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(store, SG2);

    EXPECT_EQ(SG2.RowCount(), 5);
    EXPECT_EQ(SG2.ColCount(), 8);
    EXPECT_EQ(SG2.FixedRows(), 1);
    EXPECT_EQ(RowUtf8(SG2, 0), (Row{"№", "Команда", "1", "2", "3", "4", "М", "О"}));
    EXPECT_EQ(RowUtf8(SG2, 1), (Row{"1", "C", "", "", "1:0", "", "2:0", "6"}));
    // A score stands only in the row of the team that played at home. C won 1:0 away to B, so B's
    // row shows 0:1 under place 1, while C's row leaves B's column blank and still counts the goal
    // in its 2:0.
    EXPECT_EQ(RowUtf8(SG2, 2), (Row{"2", "B", "0:1", "", "", "", "4:1", "3"}));
    EXPECT_EQ(RowUtf8(SG2, 3), (Row{"3", "A", "", "", "", "3:2", "3:3", "3"}));
    EXPECT_EQ(RowUtf8(SG2, 4), (Row{"4", "D", "", "0:4", "", "", "2:7", "0"}));
    EXPECT_EQ(Widths(SG2), LiteralFit(SG2));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(store.Teams[i], before.Teams[i]);
    }
}

// A team's totals as text, in the order the braces of the cases give them: name, points, goals
// scored, goals conceded. Text lets a case hold signs, hexadecimal or words that do not convert.
struct Keys {
    std::string name, ochki, zab, prop;
};

struct RankCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<Keys> teams; // in store order
    std::vector<std::string> order;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RankCase& c, std::ostream* os) {
    *os << c.name;
}

class Ranking : public ::testing::TestWithParam<RankCase> {};

// Fills in the totals without recording any game, so they need not agree with each other or with a
// list of games.
TeamStore StoreOf(const std::vector<Keys>& teams) {
    std::vector<kom> records;
    for (const auto& k : teams) {
        kom team = NewTeam(k.name, 0);
        team.ochki = k.ochki;
        team.zab = k.zab;
        team.prop = k.prop;
        records.push_back(team);
    }
    TeamStore store;
    store.ReplaceTeams(records);
    return store;
}

TEST_P(Ranking, OrdersByPointsDifferenceAndGoalsScored) {
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(StoreOf(GetParam().teams), SG2);
    EXPECT_EQ(NamesShownBy(SG2), GetParam().order);
}

// In the 32-bit case Y's difference is 2147483647 + 2147483648 = 4294967295, which would wrap to
// -1 and drop Y below X, while Z's -2147483649 would wrap to 2147483647 and put Z first. In the
// last case $A is hexadecimal 10 and beats +3. Teams equal on all three keys stay in store order,
// so the sort has to be stable.
INSTANTIATE_TEST_SUITE_P(
    Standings, Ranking,
    ::testing::Values(
        RankCase{"PointsBeforeDifference", {{"X", "3", "9", "0"}, {"Y", "6", "0", "9"}}, {"Y", "X"}},
        RankCase{"DifferenceOfZeroIsRankedToo", {{"X", "3", "1", "1"}, {"Y", "3", "4", "1"}}, {"Y", "X"}},
        RankCase{"NegativeBelowZero", {{"X", "0", "0", "5"}, {"Y", "0", "0", "0"}}, {"Y", "X"}},
        RankCase{
            "GoalsScoredDecideEqualDifference", {{"X", "3", "2", "1"}, {"Y", "3", "5", "4"}}, {"Y", "X"}},
        RankCase{"EqualOnAllThreeKeepsStoreOrder",
                 {{"X", "3", "2", "1"}, {"Y", "6", "0", "0"}, {"Z", "3", "2", "1"}, {"W", "3", "2", "1"}},
                 {"Y", "X", "Z", "W"}},
        RankCase{
            "DifferenceBeyond32Bits",
            {{"X", "0", "0", "0"}, {"Y", "0", "2147483647", "-2147483648"}, {"Z", "0", "-2147483648", "1"}},
            {"Y", "X", "Z"}},
        RankCase{"NumbersInAnyAcceptedForm", {{"X", "+3", "0", "0"}, {"Y", "$A", "0", "0"}}, {"Y", "X"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Standings, NoTeamsLeaveTheFinalTableWithoutAFixedRow) {
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(TeamStore{}, SG2);
    EXPECT_EQ(SG2.RowCount(), 1);
    EXPECT_EQ(SG2.ColCount(), 4);
    EXPECT_EQ(SG2.FixedRows(), 0);
    EXPECT_EQ(RowUtf8(SG2, 0), (Row{"№", "Команда", "М", "О"}));

    // It stays without one until the next reset.
    ShowStandings(StoreOf({{"X", "0", "0", "0"}}), SG2);
    EXPECT_EQ(SG2.FixedRows(), 0);
}

// With nobody to compare against, the totals are never read as numbers: "many" appears as it is,
// and the goals cell is just the two texts joined by a colon, here an empty one and "none".
TEST(Standings, OneTeamConvertsNothing) {
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(StoreOf({{"X", "many", "", "none"}}), SG2);
    EXPECT_EQ(SG2.RowCount(), 2);
    EXPECT_EQ(SG2.ColCount(), 5);
    EXPECT_EQ(RowUtf8(SG2, 0), (Row{"№", "Команда", "1", "М", "О"}));
    EXPECT_EQ(RowUtf8(SG2, 1), (Row{"1", "X", "", ":none", "many"}));
}

struct BadCase {
    const char* name;
    std::vector<Keys> teams;
    // The text the error must quote. Cases with several bad texts use it to fix which one is
    // converted first.
    std::string refused;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedText : public ::testing::TestWithParam<BadCase> {};

// The cases pin the order of conversion: the points of all teams come first, so "three" of the
// last team is refused before "bad" of the first; then each team's scored and conceded goals, team
// by team.
TEST_P(RefusedText, StopsBeforeTheFinalTableChanges) {
    const BadCase& c = GetParam();
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(WorkedExample(), SG2);
    // Taken from a table already filled with the worked example, so that a partly written or
    // cleared grid would differ from it.
    const auto picture = Picture(SG2);
    const TeamStore store = StoreOf(c.teams);
    try {
        ShowStandings(store, SG2);
        // Without this, a run that accepted the text would leave the try block with no complaint
        // about the missing error.
        ADD_FAILURE() << "ranked";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.what(), "'" + c.refused + "' is not a valid integer value");
    }
    EXPECT_EQ(Picture(SG2), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Standings, RefusedText,
    ::testing::Values(
        BadCase{"PointsOfTheLastTeamBeforeGoals",
                {{"X", "0", "bad", "0"}, {"Y", "0", "0", "0"}, {"Z", "three", "0", "0"}},
                "three"},
        BadCase{"ConcededBeforeTheNextTeamsGoals", {{"X", "0", "1", "p"}, {"Y", "0", "z", "0"}}, "p"},
        BadCase{"EmptyPoints", {{"X", "0", "0", "0"}, {"Y", "", "0", "0"}}, ""},
        BadCase{"TrailingBlank", {{"X", "0", "0", "0"}, {"Y", "0", "1 ", "0"}}, "1 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Standings, ARunAfterTheOrderChangedShowsNoEarlierResult) {
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B", "C"});
    const NameIndex names(store.Teams.data(), store.TeamCount);
    RecordGame(store, SG, names, {"A", "B", Home, " 1:0 "});
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(store, SG2);
    RecordGame(store, SG, names, {"C", "B", Home, " 5:0 "});
    RecordGame(store, SG, names, {"C", "A", Away, " 5:0 "});
    // C moves to the top with 10:0 and 6 points, so rows and columns now belong to other teams
    // than in the first run. Any cell left over from it would make this grid differ from the fresh
    // one below.
    ShowStandings(store, SG2);

    StringGrid fresh(Measure7);
    ResetTable(fresh);
    ShowStandings(store, fresh);
    EXPECT_EQ(Picture(SG2), Picture(fresh));
    EXPECT_EQ(RowUtf8(SG2, 1), (Row{"1", "C", "", "", "5:0", "10:0", "6"}));
}

TEST(Standings, AnOpponentNameBorneByTwoTeamsFillsBothColumns) {
    // Equal on every key, so the final order is the store order.
    TeamStore store;
    store.ReplaceTeams({NewTeam("A", 1), NewTeam("B", 2), NewTeam("A", 3)});
    // One home game against A and one against Z, who is not in the table. The score against A
    // appears under both teams of that name, the one against Z nowhere. The totals stay 0:0 and 0,
    // since they come from the team's own fields and not from this list.
    store.Teams[1].igry = "\\A!2:0\\Z!1:1\\\\";
    StringGrid SG2(Measure7);
    ResetTable(SG2);
    ShowStandings(store, SG2);
    EXPECT_EQ(RowUtf8(SG2, 2), (Row{"2", "B", "2:0", "", "2:0", "0:0", "0"}));
}

} // namespace
} // namespace korvalen
