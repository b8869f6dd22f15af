// The rule that reads a table file's histories as games, and the places it cannot tell.

#include "gamefile/TableReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "files/TableFile.h"
#include "gamefile/SeasonRecords.h"
#include "gamefile/SeasonTestSupport.h"
#include "model/Cp1251.h"
#include "model/Convert.h"
#include "model/Errors.h"
#include "model/GameHistory.h"

namespace korvalen {
namespace {

using Kind = ReadingAmbiguity::Kind;
using testing::RandomSeason;
using testing::Recorded;
using testing::RecordOneByOne;

std::vector<Kind> KindsOf(const TableReading& reading) {
    std::vector<Kind> kinds;
    for (const ReadingAmbiguity& ambiguity : reading.ambiguities) {
        kinds.push_back(ambiguity.kind);
    }
    return kinds;
}

std::vector<kom> TeamsOf(const Recorded& recorded) {
    return {recorded.store.Teams.begin(), recorded.store.Teams.begin() + recorded.store.TeamCount};
}

// A table recorded with home and away games of scores that name a winner reads back as games
// that give the very same bytes, with nothing to ask.
TEST(TableReading, HomeAndAwayGamesReadBackToTheSameTableFile) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Season season = RandomSeason(random, 2 + round % 6, round % 30);
        Season played;
        for (const SeasonTeam& team : season.Teams()) {
            played.AppendTeam(team);
        }
        for (const auto& [id, game] : season.Games()) {
            SeasonGame kept = game;
            if (kept.field == Field::Neutral) {
                kept.field = Field::Away;
            }
            // The rule names the winner by the score: a score typed the other way round is another
            // reading (tested apart).
            if (StrToInt(ScoreFirstText(kept.score)) <= StrToInt(ScoreSecondText(kept.score))) {
                kept.score = " 1:0 ";
            }
            played.AddGame(kept);
        }
        const Recorded recorded = RecordOneByOne(played);
        const std::vector<kom> teams = TeamsOf(recorded);
        const TableReading reading = ReadTableGames(teams.data(), static_cast<int>(teams.size()));
        EXPECT_EQ(KindsOf(reading), std::vector<Kind>()) << "round " << round;
        const std::vector<kom> derived = DeriveRecords(reading.season);
        EXPECT_EQ(FormatTableFile(derived.data(), static_cast<int>(derived.size())),
                  FormatTableFile(teams.data(), static_cast<int>(teams.size())))
            << "round " << round;
        EXPECT_EQ(reading.season.Games().size(), played.Games().size());
    }
}

TEST(TableReading, EachEntryIsAGameAtTheRowsHomeWonByTheScore) {
    // A lost 1:3 at home to B; B beat C 2:0 at home.
    std::vector<kom> teams = {{"1", "A", "\\B! 1:3 \\", "1", "3", "0"},
                              {"2", "B", "\\C! 2:0 \\", "5", "1", "6"},
                              {"3", "C", "", "0", "2", "0"}};
    const TableReading reading = ReadTableGames(teams.data(), 3, {}, 77);
    ASSERT_EQ(reading.season.Games().size(), 2u);
    EXPECT_EQ(reading.season.Games().at(1), (SeasonGame{1, 2, 1, " 3:1 ", Field::Away, 77}));
    EXPECT_EQ(reading.season.Games().at(2), (SeasonGame{2, 2, 3, " 2:0 ", Field::Home, 77}));
    EXPECT_TRUE(reading.ambiguities.empty());
}

TEST(TableReading, ANeutralGameIsAMirroredPairTheUserMayChoose) {
    Season season;
    season.AppendTeam({1, "1", "A"});
    season.AppendTeam({2, "2", "B"});
    season.AppendTeam({3, "3", "C"});
    season.AddGame({1, 3, 1, " 2:0 ", Field::Home, 0});
    season.AddGame({2, 1, 2, "3 :1 ", Field::Neutral, 0});
    season.AddGame({3, 2, 1, " 1:0 ", Field::Away, 0});
    const Recorded recorded = RecordOneByOne(season);
    const std::vector<kom> teams = TeamsOf(recorded);

    const TableReading rule = ReadTableGames(teams.data(), 3);
    EXPECT_EQ(KindsOf(rule), (std::vector<Kind>{Kind::PointsDoNotAddUp, Kind::PointsDoNotAddUp, Kind::MirroredPair}));
    const ReadingAmbiguity& pair = rule.ambiguities[2];
    EXPECT_EQ(pair.team, 0);
    EXPECT_EQ(pair.entry, 0);
    EXPECT_EQ(pair.otherTeam, 1);
    EXPECT_EQ(pair.otherEntry, 0);
    EXPECT_NE(Cp1251ToUtf8(pair.text).find("«A» — «B» 3 :1"), std::string::npos) << Cp1251ToUtf8(pair.text);
    // By the rule the pair is two games: A's points come out 3 higher than the table says.
    EXPECT_EQ(rule.season.Games().size(), 4u);

    const TableReading chosen = ReadTableGames(teams.data(), 3, {{2}});
    EXPECT_EQ(chosen.ambiguities, rule.ambiguities);
    const std::vector<kom> derived = DeriveRecords(chosen.season);
    EXPECT_EQ(derived, teams);
    ASSERT_EQ(chosen.season.Games().size(), 3u);
    EXPECT_EQ(chosen.season.Games().at(1).field, Field::Neutral);
}

// Many teams' histories are read in pieces on several threads: the same games, and every place it
// cannot tell named in the same order, wherever the pieces meet.
TEST(TableReading, HistoriesReadInPiecesAreReadAsOnOneThread) {
    std::mt19937 random(5);
    const Recorded recorded = RecordOneByOne(RandomSeason(random, 300, 2000));
    std::vector<kom> teams = TeamsOf(recorded);
    // Something to tell at the first team, at the last, and on each side of where pieces meet.
    teams[0].igry = AppendGameEntry(teams[0].igry, "X", " 1:0 ");
    teams[63].igry = AppendGameEntry(teams[63].igry, teams[64].nazv, "  :  ");
    teams[64].igry = AppendGameEntry(teams[64].igry, teams[63].nazv, " 2:2 ");
    teams[150].nazv = teams[151].nazv;
    teams[299].ochki = "1";
    // A mirrored pair across pieces, which the user may read as one neutral game.
    teams[10].igry = AppendGameEntry(teams[10].igry, teams[200].nazv, " 3:1 ");
    teams[200].igry = AppendGameEntry(teams[200].igry, teams[10].nazv, " 1:3 ");
    int pieces = 0;
    const PieceRunner threads = [&pieces](int count, const std::function<void(int)>& piece) {
        pieces += count;
        std::vector<std::thread> running;
        for (int i = count - 1; i >= 0; --i) {
            running.emplace_back(piece, i);
        }
        for (std::thread& thread : running) {
            thread.join();
        }
    };
    const TableReading one = ReadTableGames(teams.data(), static_cast<int>(teams.size()), {}, 7);
    const TableReading many = ReadTableGames(teams.data(), static_cast<int>(teams.size()), {}, 7, threads);
    EXPECT_GE(pieces, 2);
    EXPECT_EQ(many.season, one.season);
    EXPECT_EQ(many.ambiguities, one.ambiguities);
    const std::vector<Kind> kinds = KindsOf(many);
    for (const Kind kind : {Kind::UnknownOpponent, Kind::UnreadableScore, Kind::NoWinner, Kind::SameName,
                            Kind::PointsDoNotAddUp, Kind::MirroredPair}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << static_cast<int>(kind);
    }
    ReadingChoices neutral;
    neutral.neutralPairs.push_back(
        static_cast<int>(std::find(kinds.begin(), kinds.end(), Kind::MirroredPair) - kinds.begin()));
    const TableReading chosenOnOne = ReadTableGames(teams.data(), static_cast<int>(teams.size()), neutral, 7);
    const TableReading chosen = ReadTableGames(teams.data(), static_cast<int>(teams.size()), neutral, 7, threads);
    EXPECT_EQ(chosen.season, chosenOnOne.season);
    EXPECT_EQ(chosen.season.Games().size() + 1, many.season.Games().size());
}

TEST(TableReading, EntriesItCannotReadAreNamed) {
    struct Case {
        const char* name;
        std::vector<kom> teams;
        std::vector<Kind> kinds;
        std::size_t games;
        const char* text; // in the first ambiguity's text
    };
    const std::vector<Case> cases = {
        {"unknown opponent",
         {{"1", "A", "\\X! 1:0 \\", "1", "0", "3"}},
         {Kind::UnknownOpponent, Kind::PointsDoNotAddUp},
         0,
         "«X» нет"},
        {"unreadable score",
         {{"1", "A", "\\B!  :  \\", "0", "0", "0"}, {"2", "B", "", "0", "0", "0"}},
         {Kind::UnreadableScore},
         0,
         "не читается"},
        {"no winner",
         {{"1", "A", "\\B! 1:1 \\", "1", "1", "3"}, {"2", "B", "", "1", "1", "0"}},
         {Kind::NoWinner},
         1,
         "победила «A»"},
        {"same name",
         {{"1", "A", "\\B! 2:1 \\", "2", "1", "3"}, {"2", "B", "", "0", "0", "0"}, {"3", "B", "", "1", "2", "0"}},
         {Kind::SameName},
         1,
         "последняя"},
        {"points off", {{"1", "A", "", "0", "0", "3"}}, {Kind::PointsDoNotAddUp}, 0, "очки 3, а по играм 0:0 и 0"},
    };
    for (const Case& c : cases) {
        std::vector<kom> teams;
        for (const kom& team : c.teams) {
            teams.push_back(team);
        }
        const TableReading reading = ReadTableGames(teams.data(), static_cast<int>(teams.size()));
        EXPECT_EQ(KindsOf(reading), c.kinds) << c.name;
        EXPECT_EQ(reading.season.Games().size(), c.games) << c.name;
        ASSERT_FALSE(reading.ambiguities.empty()) << c.name;
        EXPECT_NE(Cp1251ToUtf8(reading.ambiguities[0].text).find(c.text), std::string::npos)
            << c.name << ": " << Cp1251ToUtf8(reading.ambiguities[0].text);
    }
}

TEST(TableReading, NeutralGamesThatCannotStandInOneOrderAreRefused) {
    // A's history has its game with B before the one with C, C's has the one with A before the one
    // with B, B's has the one with C before the one with A: as three neutral games they go round.
    std::vector<kom> teams = {{"1", "A", "\\B! 1:0 \\C! 1:0 \\\\", "0", "0", "0"},
                              {"2", "B", "\\C! 1:0 \\A! 0:1 \\\\", "0", "0", "0"},
                              {"3", "C", "\\A! 0:1 \\B! 0:1 \\\\", "0", "0", "0"}};
    const TableReading rule = ReadTableGames(teams.data(), 3);
    std::vector<int> pairs;
    for (std::size_t i = 0; i < rule.ambiguities.size(); ++i) {
        if (rule.ambiguities[i].kind == Kind::MirroredPair) {
            pairs.push_back(static_cast<int>(i));
        }
    }
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_THROW(ReadTableGames(teams.data(), 3, {pairs}), AppError);
    EXPECT_NO_THROW(ReadTableGames(teams.data(), 3, {{pairs[0], pairs[1]}}));
}

} // namespace
} // namespace korvalen
