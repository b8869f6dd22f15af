/*
 * Checks the texts written into the grids for the standings and the fixtures. For the standings,
 * CountLines turns results into lines, TakeStoredSums can put the store's points and goals in
 * their place, and Rank orders them before WriteStandings fills the grid. For the fixtures,
 * PlayedFixtures links the list to the results, and WriteFixtures needs that same list and those
 * same results to show the scores. Row 0 of either grid is the header.
 */
#include "season/SeasonTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {
namespace {

// Cells hold code page 1251 text; converting a whole row lets it be compared with the UTF-8
// literals of the tests.
std::vector<std::string> RowUtf8(const StringGrid& grid, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColCount(); ++c) {
        cells.push_back(Cp1251ToUtf8(grid.Cell(c, row)));
    }
    return cells;
}

using Row = std::vector<std::string>;
// The same four names twice, by team position: WriteStandings is given views, WriteFixtures
// strings.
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
    // A lost 0:2 to C and then beat D 1:0: goals 1–2, difference -1, 3 points, and a form of loss
    // then win, oldest first. B has the same figures, so both show the shared place 2–3.
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2–3", "A", "2", "1", "1", "1–2", "-1", "3", "ПВ"}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"2–3", "B", "2", "1", "1", "1–2", "-1", "3", "ПВ"}));
    EXPECT_EQ(RowUtf8(grid, 4), (Row{"4", "D", "3", "0", "3", "0–3", "-3", "0", "ППП"}));
}

TEST(StandingsGrid, MarksWhatTheHistoriesCannotTellAndKeepsAHeaderWithoutTeams) {
    StringGrid grid;
    // The last argument adds the asterisks to the games, wins, losses and form columns. With no
    // teams one blank row still follows the header.
    WriteStandings(grid, {}, Ranking{}, {}, true);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowUtf8(grid, 0),
              (Row{"Место", "Команда", "И*", "В*", "П*", "Мячи", "Разница", "Очки", "Последние 5*"}));
    EXPECT_EQ(RowUtf8(grid, 1), Row(9, ""));
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // footnote begins with the asterisk used in the header.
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
    // Stored points 7 and goals 12 replace the counted 3 and 1, and the untouched "0" replaces the
    // goals against. Games, wins, losses and form stay as counted. A negative stored number, as in
    // B's line, is taken as it is.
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
        // Points are read for all teams before any goals, so B's "y" is reported although A's "z"
        // stands in an earlier row.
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
    // C's 2:1 win at B's ground is turned round to 1:2, since the home team's goals come first.
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "B", "C", "1:2"}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "C", "A", ""}));
    EXPECT_EQ(RowUtf8(grid, 3), (Row{"3", "A", "B", "0:3"}));
    // The last argument keeps only fixtures without a game. Writing into the same grid again must
    // also shrink it, from four rows to two.
    WriteFixtures(grid, fixtures, played, results, NameTexts, true);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"2", "C", "A", ""}));
}

// A row that names a host never shows a game played at the other ground, or on a neutral field,
// as if the host had played at home.
TEST(FixtureGrid, AScoreSaysWhereTheGameWasPlayed) {
    struct Case {
        const char* what;
        Fixtures::Kind kind;
        bool doubleRound;
        Result game;
        Row row; // the row of the fixture the game played
    };
    using K = Fixtures::Kind;
    // When the game was played at the guest's ground in a single round, the cell names both teams,
    // the real home side first: B's 3:0 win at C's reads "C – B 0:3" in the row of B and C. A
    // neutral game keeps the listed order and adds a note. In a double round the other ground has
    // its own row, so the plain score is enough.
    const Case cases[] = {
        // A single-round schedule of 3 lists B at home to C in round 1.
        {"at the listed host's", K::Schedule, false, {2, 1, 2, 1, Ground::LoserHome}, {"1", "B", "C", "1:2"}},
        {"the guest won at home", K::Schedule, false, {2, 1, 2, 1, Ground::WinnerHome}, {"1", "B", "C", "C – B 2:1"}},
        {"the host won away", K::Schedule, false, {1, 2, 3, 0, Ground::LoserHome}, {"1", "B", "C", "C – B 0:3"}},
        {"neutral", K::Schedule, false, {2, 1, 2, 1, Ground::Neutral}, {"1", "B", "C", "1:2, нейтральное поле"}},
        // Two rounds: a game at a ground plays that ground's fixture; a neutral one the first.
        {"double, at the guest's", K::Schedule, true, {2, 1, 2, 1, Ground::WinnerHome}, {"4", "C", "B", "2:1"}},
        {"double, neutral", K::Schedule, true, {2, 1, 2, 1, Ground::Neutral}, {"1", "B", "C", "1:2, нейтральное поле"}},
        {"pairs twice, away", K::Pairs, true, {0, 1, 2, 0, Ground::LoserHome}, {"B", "A", "0:2"}},
        {"pairs twice, neutral", K::Pairs, true, {1, 0, 2, 0, Ground::Neutral}, {"A", "B", "0:2, нейтральное поле"}},
        // One round of pairs names no host: the first named team's goals come first.
        {"pairs once", K::Pairs, false, {1, 0, 2, 0, Ground::WinnerHome}, {"A", "B", "0:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fixtures fixtures(c.kind, 3, c.doubleRound);
        const std::vector<Result> results{c.game};
        const PlayedFixtures played(fixtures, results);
        // Exactly one fixture must be ticked, or the front taken below would not be the row the
        // case is about.
        ASSERT_EQ(played.Played().size(), 1u);
        StringGrid grid;
        WriteFixtures(grid, fixtures, played, results, NameTexts, false);
        // The header takes row 0, so fixture i is in row i + 1: the double-round case of C at home
        // to B is fixture 3, shown in row 4 as round 4.
        const std::int64_t fixture = played.Played().front().first;
        EXPECT_EQ(RowUtf8(grid, static_cast<int>(fixture) + 1), c.row);
    }
}

// Single pairs show neither a round nor a host, so the first column is dropped and the headings
// say team and opponent. The one pair has no game and so remains when only open fixtures are asked
// for.
TEST(FixtureGrid, PairsOfASingleRoundHaveNoGround) {
    const Fixtures pairs(Fixtures::Kind::Pairs, 2, false);
    StringGrid grid;
    WriteFixtures(grid, pairs, PlayedFixtures(pairs, {}), {}, NameTexts, true);
    EXPECT_EQ(RowUtf8(grid, 0), (Row{"Команда", "Соперник", "Счёт"}));
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"A", "B", ""}));
}

TEST(FixtureGrid, RefusesMoreRowsThanAFileOrPaperTakesNamingTheLimit) {
    // 700 teams make 700 * 699 / 2 = 244,650 pairs, above the limit of 200,000 rows.
    const Fixtures fixtures(Fixtures::Kind::Pairs, 700, false);
    StringGrid grid;
    try {
        // The list of names is empty, so the number of rows has to be refused before a name is
        // looked up.
        WriteFixtures(grid, fixtures, PlayedFixtures(fixtures, {}), {}, {}, false);
        FAIL() << "no refusal";
    } catch (const AppError& error) {
        EXPECT_NE(std::string(error.what()).find("200000"), std::string::npos);
    }
}

} // namespace
} // namespace korvalen
