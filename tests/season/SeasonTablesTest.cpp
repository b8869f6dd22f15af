#include "season/SeasonTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {
namespace {

std::vector<std::string> RowUtf8(const StringGrid& grid, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColCount(); ++c) {
        cells.push_back(Cp1251ToUtf8(grid.Cell(c, row)));
    }
    return cells;
}

using Row = std::vector<std::string>;
const std::vector<std::string_view> Names{"A", "B", "C", "D"};
const std::vector<std::string> NameTexts{"A", "B", "C", "D"};

TEST(StandingsGrid, ShowsPlacesSharedCountsDifferenceAndForm) {
    // C beat everyone; A and B beat D by the same score and lost to C alike.
    const std::vector<Result> results{{2, 0, 2, 0, Ground::WinnerHome},
                                      {2, 1, 2, 0, Ground::LoserHome},
                                      {0, 3, 1, 0, Ground::WinnerHome},
                                      {1, 3, 1, 0, Ground::Neutral},
                                      {2, 3, 1, 0, Ground::WinnerHome}};
    const std::vector<TeamLine> lines = CountLines(4, results);
    StringGrid grid;
    WriteStandings(grid, lines, Rank(lines, results, RankingRule::PointsDifferenceGoals), Names, false);
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(RowUtf8(grid, 0),
              (Row{"Место", "Команда", "И", "В", "П", "Мячи", "Разница", "Очки", "Последние 5"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "C", "3", "3", "0", "5–0", "+5", "9", "ВВВ"}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2–3", "A", "2", "1", "1", "1–2", "-1", "3", "ПВ"}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"2–3", "B", "2", "1", "1", "1–2", "-1", "3", "ПВ"}));
    EXPECT_EQ(RowUtf8(grid, 4), (Row{"4", "D", "3", "0", "3", "0–3", "-3", "0", "ППП"}));
}

TEST(StandingsGrid, MarksWhatTheHistoriesCannotTellAndKeepsAHeaderWithoutTeams) {
    StringGrid grid;
    WriteStandings(grid, {}, Ranking{}, {}, true);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowUtf8(grid, 0),
              (Row{"Место", "Команда", "И*", "В*", "П*", "Мячи", "Разница", "Очки", "Последние 5*"}));
    EXPECT_EQ(RowUtf8(grid, 1), Row(9, ""));
    EXPECT_EQ(StandingsFootnote().rfind("*", 0), 0u);
}

TEST(StoredSums, TakeTheStoredPointsAndGoals) {
    TeamStore store;
    store.BuildFromNames({"A", "B"}, 1);
    store.Teams[0].ochki = "7";
    store.Teams[0].zab = "12";
    store.Teams[1].prop = "-3";
    std::vector<TeamLine> lines = CountLines(2, std::vector<Result>{{0, 1, 1, 0, Ground::WinnerHome}});
    TakeStoredSums(lines, store);
    EXPECT_EQ(lines[0], (TeamLine{0, 1, 1, 0, 12, 0, 7, "W"}));
    EXPECT_EQ(lines[1], (TeamLine{1, 1, 0, 1, 0, -3, 0, "L"}));
}

TEST(StoredSums, NameTheFirstRefusedTextPointsBeforeGoals) {
    TeamStore store;
    store.BuildFromNames({"A", "B"}, 1);
    store.Teams[0].zab = "z";
    store.Teams[1].ochki = "y";
    std::vector<TeamLine> lines = CountLines(2, {});
    try {
        TakeStoredSums(lines, store);
        FAIL() << "no failure";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'y' is not a valid integer value");
    }
}

TEST(FixtureGrid, ShowsRoundsTeamsAndTheScoreFromTheHomeSide) {
    const Fixtures fixtures(Fixtures::Kind::Schedule, 3, false); // 1: Bc, 2: Ca, 3: Ab
    // C won at B's ground 2:1; A lost at home to B 0:3.
    const std::vector<Result> results{{2, 1, 2, 1, Ground::LoserHome}, {1, 0, 3, 0, Ground::LoserHome}};
    const PlayedFixtures played(fixtures, results);
    StringGrid grid;
    WriteFixtures(grid, fixtures, played, results, NameTexts, false);
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"Тур", "Хозяева", "Гости", "Счёт"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "B", "C", "1:2"}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "C", "A", ""}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"3", "A", "B", "0:3"}));
    WriteFixtures(grid, fixtures, played, results, NameTexts, true);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"2", "C", "A", ""}));
}

TEST(FixtureGrid, PairsOfASingleRoundHaveNoGround) {
    const Fixtures pairs(Fixtures::Kind::Pairs, 2, false);
    StringGrid grid;
    WriteFixtures(grid, pairs, PlayedFixtures(pairs, {}), {}, NameTexts, true);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"Команда", "Соперник", "Счёт"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"A", "B", ""}));
}

TEST(FixtureGrid, RefusesMoreRowsThanAFileOrPaperTakesNamingTheLimit) {
    const Fixtures fixtures(Fixtures::Kind::Pairs, 700, false);
    StringGrid grid;
    try {
        WriteFixtures(grid, fixtures, PlayedFixtures(fixtures, {}), {}, {}, false);
        FAIL() << "no refusal";
    } catch (const AppError& error) {
        EXPECT_NE(std::string(error.what()).find("200000"), std::string::npos);
    }
}

} // namespace
} // namespace korvalen
