// The records and cells a season's games give, against recording the same games one by one.

#include "gamefile/SeasonRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamefile/SeasonTestSupport.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "files/TableFile.h"

namespace korvalen {
namespace {

using testing::RandomSeason;
using testing::Recorded;
using testing::RecordOneByOne;

// Each team's record and row, the table file and Label6, derived and recorded.
void ExpectAsRecorded(const Season& season, const std::string& what) {
    // RecordOneByOne gives the reference: the games are recorded one at a time into a store and a
    // grid. Everything derived below is held against that state.
    const Recorded recorded = RecordOneByOne(season);
    const std::vector<kom> derived = DeriveRecords(season);
    // The loop below indexes `derived` by the store's team count, so a different size has to stop
    // here. A failed ASSERT leaves only this function; the calling test goes on with its next
    // season.
    ASSERT_EQ(derived.size(), static_cast<std::size_t>(recorded.store.TeamCount)) << what;
    for (int p = 0; p < recorded.store.TeamCount; ++p) {
        ASSERT_EQ(derived[p], recorded.store.Teams[p]) << what << ", team " << p;
        // One team derived alone must give the same record as the pass over the whole season.
        EXPECT_EQ(DeriveRecord(season, p), derived[p]) << what << ", team " << p;
        const DerivedRow row = DeriveRow(season, p);
        std::vector<std::pair<int, std::string>> shown;
        // The grid is read column first, and team p has row p + 1. The result columns start at 2,
        // one for each team: with three teams they are 2, 3 and 4, and the cell read for `played`
        // is in column 6.
        for (int c = 2; c < season.TeamCount() + 2; ++c) {
            const std::string_view cell = recorded.SG->Cell(c, p + 1);
            // Only filled cells are collected, so `row.results` must leave out the empty ones and
            // list the rest by ascending column.
            if (!cell.empty()) {
                shown.emplace_back(c, std::string(cell));
            }
        }
        EXPECT_EQ(row.results, shown) << what << ", team " << p;
        EXPECT_EQ(row.played, !recorded.SG->Cell(season.TeamCount() + 3, p + 1).empty())
            << what << ", team " << p;
    }
    EXPECT_EQ(FormatTableFile(derived.data(), static_cast<int>(derived.size())),
              FormatTableFile(recorded.store.Teams.data(), recorded.store.TeamCount))
        << what;
    EXPECT_EQ(DeriveLabel6(season), recorded.label6) << what;
}

TEST(SeasonRecords, RandomSeasonsGiveWhatRecordingGives) {
    // The fixed seed makes the same seasons on every run, so a round named in a failure can be
    // repeated.
    std::mt19937 random(20261225);
    for (int round = 0; round < 300; ++round) {
        // One to seven teams and 0 to 39 games. As 7 and 40 share no factor, the first 280 rounds
        // meet every pairing of the two, among them a single team that can only play itself.
        ExpectAsRecorded(RandomSeason(random, 1 + round % 7, round % 40), "round " + std::to_string(round));
    }
}

TEST(SeasonRecords, AGameAgainstItselfOnEachField) {
    for (Field field : {Field::Home, Field::Away, Field::Neutral}) {
        Season season;
        season.AppendTeam({1, "1", "A"});
        // The same id as winner and loser puts both sides of the game into one team's record and
        // row.
        season.AddGame({1, 1, 1, " 3:1 ", field, 0});
        ExpectAsRecorded(season, "field " + std::to_string(static_cast<int>(field)));
    }
}

// Teams A, B, C with ids 1, 2, 3 (or as given) and the games in entry order.
Season SeasonOf(std::vector<SeasonGame> games, std::vector<std::int64_t> ids = {1, 2, 3}) {
    Season season;
    for (std::int64_t id : ids) {
        // The position is taken before the team is appended, so names follow the order of entry
        // and not the ids: ids 2, 5 and 9 still become A, B and C.
        const int p = season.TeamCount();
        season.AppendTeam({id, std::to_string(p + 1), std::string(1, static_cast<char>('A' + p))});
    }
    for (SeasonGame& game : games) {
        season.AddGame(std::move(game));
    }
    return season;
}

TEST(SeasonRecords, EdgeCasesGiveWhatRecordingGives) {
    const Field H = Field::Home;
    const Field A = Field::Away;
    const Field N = Field::Neutral;
    const struct Case {
        const char* what;
        Season season;
    } cases[] = {
        {"no teams", Season()},
        {"teams without games", SeasonOf({})},
        {"a game against itself on each field, between others",
         SeasonOf({{1, 2, 2, " 3:1 ", H, 0}, {2, 1, 2, " 1:0 ", N, 0}, {3, 2, 2, " 4:2 ", A, 0},
                   {4, 2, 2, "12:03", N, 0}, {5, 2, 3, " 2:1 ", A, 0}})},
        {"several games under one column, the last staying on each side",
         SeasonOf({{1, 1, 2, " 3:1 ", H, 0}, {2, 2, 1, " 2:0 ", A, 0}, {3, 1, 2, " 5:4 ", N, 0},
                   {4, 2, 1, " 1:0 ", H, 0}, {5, 1, 2, " 7:6 ", A, 0}, {6, 2, 1, "10:9 ", N, 0}})},
        {"blanks anywhere in the score, or no colon",
         SeasonOf({{1, 1, 2, "3 :1 ", N, 0}, {2, 1, 3, " 1: 3", N, 0}, {3, 2, 3, "3 : 1", N, 0},
                   {4, 3, 1, "10: 2", N, 0}, {5, 3, 2, " 2:10", N, 0}, {6, 2, 1, "12345", N, 0}})},
        {"scores longer than a cell holds inside, on both sides",
         SeasonOf({{1, 1, 2, "12:34567890", N, 0}, {2, 2, 3, "12:34 5678 90", N, 0}, {3, 3, 1, "99:99", N, 0},
                   {4, 1, 3, "12:34567890", A, 0}})},
        {"sums past two digits",
         [] {
             std::vector<SeasonGame> games;
             // Winner and loser always differ: game 1 is team 2 over 3, game 2 is 3 over 1, game 3
             // is 1 over 2, and so on round. The field turns in the same step, so each pairing
             // keeps to one field.
             for (int g = 1; g <= 40; ++g) {
                 games.push_back({g, 1 + g % 3, 1 + (g + 1) % 3, "99:98", static_cast<Field>(g % 3), 0});
             }
             return SeasonOf(std::move(games));
         }()},
        {"ids with gaps (withdrawn teams)",
         SeasonOf({{1, 5, 9, " 3:1 ", N, 0}, {2, 9, 2, " 2:0 ", A, 0}, {3, 2, 5, " 1:0 ", H, 0},
                   {4, 9, 9, " 4:4 ", N, 0}},
                  {2, 5, 9})},
    };
    for (const Case& c : cases) {
        ExpectAsRecorded(c.season, c.what);
    }
}

TEST(SeasonRecords, AnUnreadableScoreOfAnyTeamFailsAndTheNextTeamStartsClean) {
    // The derivation is used for team after team: a failure part way through a row must leave
    // nothing behind for the next.
    const Season season = SeasonOf({{1, 1, 2, " 3:1 ", Field::Neutral, 0},
                                    {2, 3, 1, " 2:0 ", Field::Neutral, 0},
                                    {3, 1, 3, " 1:x ", Field::Home, 0}});
    TeamDerivation derivation(season);
    // Derive writes through a bare pointer, so there is room for a cell per team.
    std::vector<ResultCell> cells(3);
    kom record;
    // Team A is in all three games. The first two scores can be read and the third cannot, so the
    // failure comes with readable games before it.
    EXPECT_THROW(derivation.Derive(0, record, cells.data()), ConvertError);
    kom second;
    // B played only game 1, hence one cell. Anything left over from A's failed row would show in
    // this count or in the cell checked below.
    ASSERT_EQ(derivation.Derive(1, second, cells.data()), 1U);
    std::string scratch;
    // Column 2 belongs to A, the first team. B lost the game entered as 3:1, so its own cell shows
    // the score turned round.
    EXPECT_EQ(cells[0].Col(), 2);
    EXPECT_EQ(cells[0].Text(scratch), "1:3");
}

TEST(SeasonRecords, ARenamedTeamIsNamedSoInEveryHistory) {
    Season season;
    season.AppendTeam({1, "1", "A"});
    season.AppendTeam({2, "2", "B"});
    season.AddGame({1, 1, 2, " 3:1 ", Field::Neutral, 0});
    SeasonEdit rename;
    // The edit gives the id, the old name and the new one. Games refer to teams by id, so the game
    // itself is not touched and the new name must appear in the opponent's history.
    rename.renames.push_back({2, "B", "C"});
    season.Apply(rename);
    EXPECT_EQ(DeriveRecords(season)[0].igry, "\\C! 3:1 \\");
    EXPECT_EQ(DeriveRecords(season)[1].igry, "\\A! 1:3 \\");
}

TEST(SeasonRecords, ScoresRecordingRefusesAreRefusedWithItsMessage) {
    // The winner first in the table, so that its numbers are read first either way.
    for (const char* score : {"$A:$B", "+1:x2", " 1:x ", "  :  ", "3:1", "1:2:3:4"}) {
        // A season of one game, so an error can come from no other score.
        const Season season = SeasonOf({{1, 1, 2, score, Field::Neutral, 0}});
        std::string recorded;
        try {
            RecordOneByOne(season);
        } catch (const ConvertError& error) {
            recorded = error.what();
        }
        // An empty text means that recording accepted the score, and then there would be no
        // message to compare with.
        ASSERT_FALSE(recorded.empty()) << score;
        try {
            DeriveRecords(season);
            // ADD_FAILURE does not leave the test, so the scores after this one are still tried.
            ADD_FAILURE() << score << ": no error";
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.what(), recorded) << score;
        }
    }
}

TEST(SeasonRecords, AnUnreadableScoreFailsAsRecordingDoes) {
    Season season;
    season.AppendTeam({1, "1", "A"});
    season.AppendTeam({2, "2", "B"});
    season.AddGame({1, 1, 2, "  :  ", Field::Home, 0});
    try {
        DeriveRecords(season);
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        // The message is spelled out here, so a change that altered recording and derivation alike
        // would still be noticed.
        EXPECT_STREQ(error.what(), "'' is not a valid integer value");
    }
}

} // namespace
} // namespace korvalen
