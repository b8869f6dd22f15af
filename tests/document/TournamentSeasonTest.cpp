#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/Tournament.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "season/GameResults.h"
#include "season/SeasonTables.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"
#include "tables/CrossTable.h"
#include "tables/RecordGame.h"
#include "tables/Standings.h"

namespace korvalen {
namespace {

using testing::RowUtf8;
using Row = std::vector<std::string>;

// Four teams level on 3 points whose games only head-to-head tells apart: C, then B above A (B
// beat A), then D; by difference and goals A and B share second place in table order.
void PlayFourLevel(Tournament& tournament) {
    tournament.ApplyTeamList({"A", "B", "C", "D"});
    tournament.RecordGame({"B", "A", FieldHomeText(), " 1:0 "});
    tournament.RecordGame({"A", "C", FieldHomeText(), " 1:0 "});
    tournament.RecordGame({"C", "D", FieldAwayText(), " 3:0 "});
    tournament.RecordGame({"D", "B", FieldHomeText(), " 1:0 "});
}

std::vector<std::string> NamesByPlace(const StringGrid& grid) {
    std::vector<std::string> names;
    for (int r = 1; r < grid.RowCount(); ++r) {
        names.emplace_back(grid.Cell(1, r));
    }
    return names;
}

TEST(TournamentSeason, TheDefaultRuleLeavesTheFinalTableAsTheStandingsCommandMakesIt) {
    Tournament tournament;
    PlayFourLevel(tournament);
    tournament.ShowStandings();
    StringGrid expected;
    ResetTable(expected);
    ShowStandings(tournament.Store(), expected);
    EXPECT_EQ(testing::Picture(tournament.SG2()), testing::Picture(expected));
    EXPECT_EQ(NamesByPlace(tournament.SG2()), (std::vector<std::string>{"C", "A", "B", "D"}));
}

TEST(TournamentSeason, TheChosenRuleOrdersTheFinalTableAndTheStandingsTable) {
    Tournament tournament;
    PlayFourLevel(tournament);
    int heard = 0;
    tournament.Subscribe(
        [&heard](TournamentChange change) { heard += change == TournamentChange::SeasonChanged; });
    tournament.SetRule(RankingRule::PointsHeadToHead);
    EXPECT_EQ(heard, 1);
    tournament.ShowStandings();
    EXPECT_EQ(NamesByPlace(tournament.SG2()), (std::vector<std::string>{"C", "B", "A", "D"}));
    // The row of B in SG2 still shows its own cells: its game against A (now at place 3).
    EXPECT_EQ(tournament.SG2().Cell(4, 2), "1:0");

    StringGrid table;
    tournament.FillStandingsTable(table);
    EXPECT_EQ(RowUtf8(table, 2), (Row{"2", "B", "2", "1", "1", "1–1", "0", "3", "ВП"}));
    // Read from the histories, A's game at home against C comes before B's against A.
    EXPECT_EQ(RowUtf8(table, 3), (Row{"3", "A", "2", "1", "1", "1–1", "0", "3", "ВП"}));
    tournament.SetRule(RankingRule::PointsDifferenceGoals);
    tournament.FillStandingsTable(table);
    EXPECT_EQ(RowUtf8(table, 2)[0], "2–3");
    EXPECT_EQ(RowUtf8(table, 2)[1], "A");
    // The headers mark what a table file's histories cannot give exactly.
    EXPECT_EQ(RowUtf8(table, 0)[2], "И*");
}

TEST(TournamentSeason, ATableWhosePointsAreNoNumberGivesNoStandingsTable) {
    testing::TempDir dir;
    const std::string path = dir.File("bad.txt");
    testing::WriteBytes(path, "1|A||0|0|x|\r\n2|B||0|0|0|\r\n");
    Tournament tournament;
    tournament.Open(path);
    StringGrid table;
    EXPECT_THROW(tournament.FillStandingsTable(table), ConvertError);
}

TEST(TournamentSeason, GamesStillToPlayAreTickedOffAsGamesAreRecorded) {
    Tournament tournament;
    tournament.ApplyTeamList({"A", "B", "C"});
    EXPECT_EQ(tournament.GamesStillToPlay().fixtures.Count(), 3);
    tournament.RecordGame({"C", "A", FieldAwayText(), " 2:1 "});
    GamesToPlay games = tournament.GamesStillToPlay();
    EXPECT_EQ(games.fixtures.GetKind(), Fixtures::Kind::Pairs);
    ASSERT_EQ(games.played.Played().size(), 1u);
    EXPECT_EQ(games.fixtures.At(games.played.Played()[0].first), (Fixture{0, 0, 2}));

    tournament.SetDoubleRound(true);
    games = tournament.GamesStillToPlay();
    EXPECT_EQ(games.fixtures.Count(), 6);
    // A was at home: the fixture A against C is played, C against A still to play.
    EXPECT_EQ(games.played.Played()[0].first, games.fixtures.IndexOf(0, 2));

    tournament.MakeSchedule(false);
    EXPECT_TRUE(tournament.HasSchedule());
    EXPECT_FALSE(tournament.DoubleRound());
    games = tournament.GamesStillToPlay();
    EXPECT_EQ(games.fixtures.GetKind(), Fixtures::Kind::Schedule);
    EXPECT_EQ(games.fixtures.RoundCount(), 3);
    EXPECT_EQ(games.played.Played().size(), 1u);
    EXPECT_EQ(games.names, (std::vector<std::string>{"A", "B", "C"}));
    // The schedule is undone first, which gives back the double round chosen before it; then the game.
    tournament.Undo();
    EXPECT_FALSE(tournament.HasSchedule());
    EXPECT_TRUE(tournament.DoubleRound());
    EXPECT_EQ(tournament.GamesStillToPlay().fixtures.Count(), 6);
    tournament.Undo();
    EXPECT_TRUE(tournament.GamesStillToPlay().played.Played().empty());
}

TEST(TournamentSeason, ANewTeamListDropsTheScheduleAndANewTableTheRuleToo) {
    testing::TempDir dir;
    Tournament tournament;
    tournament.ApplyTeamList({"A", "B", "C"});
    tournament.SetRule(RankingRule::PointsWins);
    tournament.MakeSchedule(true);
    tournament.ApplyTeamList({"A", "B", "C", "D"});
    EXPECT_FALSE(tournament.HasSchedule());
    EXPECT_EQ(tournament.Rule(), RankingRule::PointsWins);
    tournament.MakeSchedule(false);
    tournament.New(dir.File("new.txt"));
    EXPECT_FALSE(tournament.HasSchedule());
    EXPECT_EQ(tournament.Rule(), RankingRule::PointsDifferenceGoals);
}

TEST(TournamentSeason, TheOwnFileGivesTheGamesExactlyAndTheTableMarksNothing) {
    testing::TempDir dir;
    Tournament table;
    table.ApplyTeamList({"A", "B"});
    table.RecordGame({"A", "B", FieldNeutralText(), " 2:1 "});
    StringGrid grid;
    table.FillStandingsTable(grid);
    // Read from the histories, the neutral game stands in both rows and counts twice.
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "A", "2", "2", "0", "2–1", "+1", "3", "ВВ"}));

    Tournament own;
    own.ApplyTeamList({"A", "B"});
    own.SaveAsOwn(dir.File("cup.korvalen"));
    own.RecordGame({"A", "B", FieldNeutralText(), " 2:1 "});
    ASSERT_TRUE(own.GamesExact());
    own.FillStandingsTable(grid);
    EXPECT_EQ(RowUtf8(grid, 0)[2], "И");
    EXPECT_EQ(RowUtf8(grid, 1), (Row{"1", "A", "1", "1", "0", "2–1", "+1", "3", "В"}));
    EXPECT_EQ(RowUtf8(grid, 2), (Row{"2", "B", "1", "0", "1", "1–2", "-1", "0", "П"}));
    own.SetDoubleRound(true);
    // The one neutral game ticks one of the pair's two fixtures.
    EXPECT_EQ(own.GamesStillToPlay().played.Played().size(), 1u);
}

// The standings read a table file's games straight from the histories; they must be the games the
// tournament gives by the reading rule, for games recorded on every field and for a hand-edited
// table whose entries name no team, have no readable numbers or no winner.
TEST(TournamentSeason, TheStandingsReadTheGamesTheTournamentGives) {
    std::mt19937 random(23);
    const std::string fields[] = {FieldHomeText(), FieldAwayText(), FieldNeutralText()};
    for (int season = 0; season < 40; ++season) {
        Tournament tournament;
        std::vector<std::string> names;
        const int teams = 2 + static_cast<int>(random() % 6);
        for (int t = 0; t < teams; ++t) {
            // Now and then a name twice: the last team of the name is the one found.
            names.push_back(random() % 8 == 0 && t > 0 ? names.back()
                                                       : std::string(1, static_cast<char>('A' + t)));
        }
        tournament.ApplyTeamList(names);
        for (int g = 0; g < 12; ++g) {
            const std::string score =
                " " + std::to_string(1 + random() % 5) + ":" + std::to_string(random() % 1) + " ";
            tournament.RecordGame(
                {names[random() % teams], names[random() % teams], fields[random() % 3], score});
        }
        ASSERT_EQ(tournament.Results(), ResultsOf(tournament.Games().games)) << "season " << season;
    }
    testing::TempDir dir;
    const std::string path = dir.File("edited.txt");
    testing::WriteBytes(path, "1|A|\\X! 3:1 \\B! 2:2 \\\\B!  : 1\\\\B! 1:4 \\\\B!3:1\\\\|0|0|0|\r\n"
                              "2|B|\\A!12:03\\|0|0|0|\r\n");
    Tournament tournament;
    tournament.Open(path);
    EXPECT_EQ(tournament.Results().size(), 3u);
    EXPECT_EQ(tournament.Results(), ResultsOf(tournament.Games().games));
}

} // namespace
} // namespace korvalen
