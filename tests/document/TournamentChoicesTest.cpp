// The season's choices (ranking rule, rounds, schedule): kept by the own file from the moment they
// are made, for the session in a table file, and the schedule undone and redone as a command.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/Tournament.h"
#include "gamefile/TournamentFile.h"
#include "gamefile/Version1File.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "tables/RecordGame.h"

namespace korvalen {
namespace {

using testing::MessageOf;
using testing::ReadBytes;
using testing::TempDir;

SeasonChoices ChoicesIn(const std::string& path) {
    Season season;
    TournamentFile::Open(path, true, season);
    return season.Choices();
}

// Every fixture, as the schedule window lists them.
std::vector<Fixture> FixturesOf(const Tournament& t) {
    const GamesToPlay games = t.GamesStillToPlay();
    std::vector<Fixture> all;
    for (std::int64_t i = 0; i < games.fixtures.Count(); ++i) {
        all.push_back(games.fixtures.At(i));
    }
    return all;
}

TEST(TournamentChoices, TheOwnFileHoldsEachChoiceWhenTheCallReturnsAndGivesItBackWhenOpened) {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    std::vector<Fixture> made;
    {
        Tournament t;
        t.ApplyTeamList({"A", "B", "C", "D", "E"});
        t.SaveAsOwn(own);
        t.RecordGame({"C", "A", FieldAwayText(), " 2:1 "});
        t.SetRule(RankingRule::PointsHeadToHead);
        EXPECT_EQ(ChoicesIn(own), (SeasonChoices{1, false, std::nullopt}));
        t.SetDoubleRound(true);
        EXPECT_EQ(ChoicesIn(own), (SeasonChoices{1, true, std::nullopt}));
        t.MakeSchedule(false);
        EXPECT_EQ(ChoicesIn(own), (SeasonChoices{1, true, SeasonSchedule{5, false}}));
        // A team that joins later is not in the schedule; one renamed keeps its place in it.
        t.AddTeam("F");
        t.RenameTeam(0, "Alpha");
        made = FixturesOf(t);
        EXPECT_EQ(made.size(), 10u);
        EXPECT_FALSE(t.IsModified());
    }
    Tournament t;
    t.Open(own);
    EXPECT_EQ(t.Rule(), RankingRule::PointsHeadToHead);
    EXPECT_TRUE(t.HasSchedule());
    EXPECT_FALSE(t.DoubleRound());
    EXPECT_EQ(FixturesOf(t), made);
    const GamesToPlay games = t.GamesStillToPlay();
    EXPECT_EQ(games.fixtures.RoundCount(), 5);
    EXPECT_EQ(games.names[0], "Alpha");
    // The game C beat A ticks its fixture off in the schedule read back.
    ASSERT_EQ(games.played.Played().size(), 1u);
    const Fixture played = games.fixtures.At(games.played.Played()[0].first);
    EXPECT_EQ(std::min(played.home, played.away), 0);
    EXPECT_EQ(std::max(played.home, played.away), 2);
    // Nothing to undo after Open: the choices are the file's, not commands of this session.
    EXPECT_FALSE(t.CanUndo());
}

TEST(TournamentChoices, AScheduleReplacedIsGivenBackByUndoInTheFileToo) {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    Tournament t;
    t.ApplyTeamList({"A", "B", "C", "D"});
    t.SaveAsOwn(own);
    t.MakeSchedule(false);
    t.SetRule(RankingRule::PointsWins);
    t.MakeSchedule(true);
    EXPECT_EQ(t.UndoText(), Win1251("расписание в два круга"));
    t.Undo();
    EXPECT_TRUE(t.HasSchedule());
    EXPECT_FALSE(t.DoubleRound());
    // The rule is no command: undo leaves it as chosen.
    EXPECT_EQ(t.Rule(), RankingRule::PointsWins);
    EXPECT_EQ(ChoicesIn(own), (SeasonChoices{2, false, SeasonSchedule{4, false}}));
    t.Undo();
    EXPECT_FALSE(t.HasSchedule());
    EXPECT_EQ(ChoicesIn(own), (SeasonChoices{2, false, std::nullopt}));
    t.Redo();
    t.Redo();
    EXPECT_EQ(ChoicesIn(own), (SeasonChoices{2, false, SeasonSchedule{4, true}}));
    EXPECT_TRUE(t.DoubleRound());
    // The same schedule again replaces nothing and is no command.
    t.MakeSchedule(true);
    t.Undo();
    EXPECT_EQ(ChoicesIn(own).schedule, (SeasonSchedule{4, false}));
}

// OK, the list's Open and a withdrawal forget the schedule of the teams they change; undoing them
// gives it back.
TEST(TournamentChoices, ACommandThatForgetsTheScheduleGivesItBackWhenUndone) {
    TempDir dir;
    const struct Case {
        const char* what;
        bool own;
        std::function<void(Tournament&)> change;
    } cases[] = {
        {"a team withdrawn from the own file", true, [](Tournament& t) { t.WithdrawTeam(1); }},
        {"a team withdrawn from a table file", false, [](Tournament& t) { t.WithdrawTeam(1); }},
        {"OK in the own file", true, [](Tournament& t) { t.ApplyTeamList({"X", "Y"}); }},
        {"OK in a table file", false, [](Tournament& t) { t.ApplyTeamList({"X", "Y"}); }},
        {"the list's Open", false,
         [&dir](Tournament& t) {
             testing::WriteBytes(dir.File("list.txt"), "X\r\nY\r\n");
             t.OpenTeamList(dir.File("list.txt"));
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string own = dir.File("cup" + std::to_string(round++) + ".korvalen");
        Tournament t;
        t.ApplyTeamList({"A", "B", "C", "D"});
        if (c.own) {
            t.SaveAsOwn(own);
        }
        t.RecordGame({"B", "A", FieldHomeText(), " 1:0 "});
        t.MakeSchedule(true);
        int heard = 0;
        t.Subscribe([&heard](TournamentChange change) { heard += change == TournamentChange::SeasonChanged; });
        c.change(t);
        EXPECT_FALSE(t.HasSchedule());
        EXPECT_EQ(heard, 1);
        if (c.own) {
            EXPECT_FALSE(ChoicesIn(own).schedule.has_value());
        }
        t.Undo();
        EXPECT_EQ(heard, 2);
        ASSERT_TRUE(t.HasSchedule());
        EXPECT_EQ(t.GamesStillToPlay().fixtures.Teams(), 4);
        EXPECT_TRUE(t.DoubleRound());
        EXPECT_EQ(t.TeamNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
        if (c.own) {
            EXPECT_EQ(ChoicesIn(own).schedule, (SeasonSchedule{4, true}));
        }
        t.Redo();
        EXPECT_FALSE(t.HasSchedule());
    }
}

TEST(TournamentChoices, ATableFileKeepsTheChoicesForTheSessionAndHasNothingMoreToSave) {
    TempDir dir;
    const std::string table = dir.File("cup.txt");
    Tournament t;
    t.ApplyTeamList({"A", "B", "C"});
    t.RecordGame({"A", "B", FieldHomeText(), " 3:1 "});
    t.SaveAs(table);
    const std::string saved = ReadBytes(table);

    t.SetRule(RankingRule::PointsHeadToHead);
    t.SetDoubleRound(true);
    t.MakeSchedule(false);
    EXPECT_FALSE(t.IsModified());
    // A game after the schedule is a change; taking it back is the saved table again, the
    // schedule made since the save notwithstanding.
    t.RecordGame({"C", "B", FieldHomeText(), " 2:0 "});
    EXPECT_TRUE(t.IsModified());
    t.Undo();
    EXPECT_FALSE(t.IsModified());
    t.Undo();
    EXPECT_FALSE(t.HasSchedule());
    EXPECT_FALSE(t.IsModified());
    t.Redo();
    t.Save();
    EXPECT_EQ(ReadBytes(table), saved);

    // Save as the own file writes what the session chose.
    const std::string own = dir.File("cup.korvalen");
    t.SaveAsOwn(own);
    EXPECT_EQ(ChoicesIn(own), (SeasonChoices{1, true, SeasonSchedule{3, false}}));
    EXPECT_EQ(t.Rule(), RankingRule::PointsHeadToHead);
    // Saved as a table file again, the choices stay out of it.
    t.SaveAs(dir.File("again.txt"));
    EXPECT_EQ(ReadBytes(dir.File("again.txt")), saved);

    // Open and New of a table start from the defaults.
    t.Open(table);
    EXPECT_EQ(t.Rule(), RankingRule::PointsDifferenceGoals);
    EXPECT_FALSE(t.HasSchedule());
    EXPECT_FALSE(t.DoubleRound());
    t.Open(own);
    EXPECT_TRUE(t.HasSchedule());
    t.New(dir.File("new.txt"));
    EXPECT_EQ(t.Rule(), RankingRule::PointsDifferenceGoals);
    EXPECT_FALSE(t.HasSchedule());
    EXPECT_FALSE(t.DoubleRound());
}

TEST(TournamentChoices, AReadOnlyOwnFileShowsItsChoicesAndRefusesOthers) {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    Tournament writer;
    writer.ApplyTeamList({"A", "B", "C"});
    writer.SaveAsOwn(own);
    writer.SetRule(RankingRule::PointsWins);
    writer.MakeSchedule(true);
    const SeasonChoices kept = ChoicesIn(own);

    Tournament reader;
    reader.Open(own, nullptr, true);
    ASSERT_TRUE(reader.IsReadOnly());
    EXPECT_EQ(reader.Rule(), RankingRule::PointsWins);
    EXPECT_TRUE(reader.DoubleRound());
    const std::function<void()> changes[] = {
        [&] { reader.SetRule(RankingRule::PointsHeadToHead); },
        [&] { reader.SetDoubleRound(true); },
        [&] { reader.MakeSchedule(false); },
    };
    for (const auto& change : changes) {
        const std::string message = MessageOf(change);
        EXPECT_NE(message.find("только для чтения"), std::string::npos) << message;
    }
    EXPECT_EQ(reader.Rule(), RankingRule::PointsWins);
    EXPECT_EQ(FixturesOf(reader), FixturesOf(writer));
    EXPECT_FALSE(reader.CanUndo());
    EXPECT_EQ(ChoicesIn(own), kept);
}

TEST(TournamentChoices, AnOwnFileOfTheFirstVersionOpensWithTheDefaultsAndTakesChoices) {
    TempDir dir;
    const std::string path = dir.File("old.korvalen");
    testing::WriteVersion1(path);
    const std::string before = ReadBytes(path);
    {
        Tournament reader;
        reader.Open(path, nullptr, true);
        EXPECT_EQ(reader.Games().games.size(), 3u);
        EXPECT_EQ(reader.Rule(), RankingRule::PointsDifferenceGoals);
    }
    EXPECT_EQ(ReadBytes(path), before);

    Tournament t;
    t.Open(path);
    EXPECT_EQ(t.TeamNames(), (std::vector<std::string>{Win1251("Урал"), Win1251(" Зенит "), Win1251("Ротор")}));
    EXPECT_EQ(t.Games().games.size(), 3u);
    EXPECT_FALSE(t.HasSchedule());
    t.SetRule(RankingRule::PointsHeadToHead);
    t.MakeSchedule(false);
    EXPECT_EQ(ChoicesIn(path), (SeasonChoices{1, false, SeasonSchedule{3, false}}));
}

} // namespace
} // namespace korvalen
