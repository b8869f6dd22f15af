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

TEST(SeasonRecords, RandomSeasonsGiveWhatRecordingGives) {
    std::mt19937 random(20261225);
    for (int round = 0; round < 300; ++round) {
        const Season season = RandomSeason(random, 1 + round % 7, round % 40);
        const Recorded recorded = RecordOneByOne(season);
        const std::vector<kom> derived = DeriveRecords(season);
        ASSERT_EQ(derived.size(), static_cast<std::size_t>(recorded.store.TeamCount));
        for (int p = 0; p < recorded.store.TeamCount; ++p) {
            ASSERT_EQ(derived[p], recorded.store.Teams[p]) << "round " << round << " team " << p;
            const DerivedRow row = DeriveRow(season, p);
            std::vector<std::pair<int, std::string>> shown;
            for (int c = 2; c < season.TeamCount() + 2; ++c) {
                const std::string_view cell = recorded.SG->Cell(c, p + 1);
                if (!cell.empty()) {
                    shown.emplace_back(c, std::string(cell));
                }
            }
            EXPECT_EQ(row.results, shown) << "round " << round << " team " << p;
            EXPECT_EQ(row.played, !recorded.SG->Cell(season.TeamCount() + 3, p + 1).empty());
        }
        EXPECT_EQ(FormatTableFile(derived.data(), static_cast<int>(derived.size())),
                  FormatTableFile(recorded.store.Teams.data(), recorded.store.TeamCount));
        EXPECT_EQ(DeriveLabel6(season), recorded.label6) << "round " << round;
    }
}

TEST(SeasonRecords, AGameAgainstItselfOnEachField) {
    for (Field field : {Field::Home, Field::Away, Field::Neutral}) {
        Season season;
        season.AppendTeam({1, "1", "A"});
        season.AddGame({1, 1, 1, " 3:1 ", field, 0});
        const Recorded recorded = RecordOneByOne(season);
        EXPECT_EQ(DeriveRecords(season)[0], recorded.store.Teams[0]);
        EXPECT_EQ(DeriveLabel6(season), recorded.label6);
    }
}

TEST(SeasonRecords, ARenamedTeamIsNamedSoInEveryHistory) {
    Season season;
    season.AppendTeam({1, "1", "A"});
    season.AppendTeam({2, "2", "B"});
    season.AddGame({1, 1, 2, " 3:1 ", Field::Neutral, 0});
    SeasonEdit rename;
    rename.renames.push_back({2, "B", "C"});
    season.Apply(rename);
    EXPECT_EQ(DeriveRecords(season)[0].igry, "\\C! 3:1 \\");
    EXPECT_EQ(DeriveRecords(season)[1].igry, "\\A! 1:3 \\");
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
        EXPECT_STREQ(error.what(), "'' is not a valid integer value");
    }
}

TEST(Season, GamesAppendedInABatchAreTheGamesAddedOneByOne) {
    std::mt19937 random(7);
    const Season whole = RandomSeason(random, 9, 60);
    Season season;
    for (const SeasonTeam& team : whole.Teams()) {
        season.AppendTeam(team);
    }
    std::map<std::int64_t, SeasonGame> batch;
    for (const auto& [id, game] : whole.Games()) {
        if (id <= 25) {
            season.AddGame(game);
        } else {
            batch.emplace(id, game);
        }
    }
    season.AppendGames(std::move(batch));
    EXPECT_EQ(season, whole);
    // Each team's games, which the records are made from, in entry order.
    EXPECT_EQ(DeriveRecords(season), DeriveRecords(whole));
}

TEST(Season, ABadBatchOfGamesChangesNothing) {
    std::mt19937 random(8);
    const Season held = RandomSeason(random, 5, 20);
    const struct Case {
        const char* what;
        std::map<std::int64_t, SeasonGame> batch;
    } cases[] = {
        {"an entry number held", {{21, {21, 1, 2, " 3:1 ", Field::Home, 0}}, {20, {20, 1, 2, " 3:1 ", Field::Home, 0}}}},
        {"a team not in the season", {{21, {21, 1, 2, " 3:1 ", Field::Home, 0}}, {22, {22, 6, 2, " 3:1 ", Field::Away, 0}}}},
        {"a game under another number", {{21, {23, 1, 2, " 3:1 ", Field::Home, 0}}}},
    };
    for (const Case& c : cases) {
        Season season = held;
        std::map<std::int64_t, SeasonGame> batch = c.batch;
        EXPECT_THROW(season.AppendGames(std::move(batch)), std::invalid_argument) << c.what;
        EXPECT_EQ(season, held) << c.what;
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(held)) << c.what;
        EXPECT_EQ(batch, c.batch) << c.what;
    }
}

// A batch is prepared on a reading thread, then appended: the season may have changed between.
TEST(Season, APreparedBatchThatNoLongerFitsChangesNothing) {
    Season held;
    for (std::int64_t id : {2, 4, 6, 8}) {
        held.AppendTeam({id, std::to_string(id), "T" + std::to_string(id)});
    }
    held.AddGame({1, 2, 4, " 3:1 ", Field::Home, 0});
    const std::map<std::int64_t, SeasonGame> batch = {{5, {5, 6, 4, " 2:0 ", Field::Away, 0}},
                                                      {7, {7, 8, 6, " 1:0 ", Field::Neutral, 0}}};
    const struct Case {
        const char* what;
        SeasonEdit meanwhile;
    } cases[] = {
        {"a game entered after the batch's first", [] {
             SeasonEdit edit;
             edit.addGames.push_back({6, 2, 8, " 4:2 ", Field::Home, 0});
             return edit;
         }()},
        {"a team put in before the batch's teams", [] {
             SeasonEdit edit;
             edit.addTeams.push_back({3, "3", "T3"});
             return edit;
         }()},
        {"a team of the batch taken away", [] {
             SeasonEdit edit;
             edit.removeTeams.push_back({8, "8", "T8"});
             return edit;
         }()},
    };
    for (const Case& c : cases) {
        Season season = held;
        std::map<std::int64_t, SeasonGame> games = batch;
        PreparedGames prepared = season.PrepareGames(std::move(games));
        season.Apply(c.meanwhile);
        const Season before = season;
        EXPECT_THROW(season.AppendGames(std::move(prepared)), std::invalid_argument) << c.what;
        EXPECT_EQ(season, before) << c.what;
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(before)) << c.what;
    }
    // Unchanged, the same batch goes in whole.
    Season season = held;
    std::map<std::int64_t, SeasonGame> games = batch;
    PreparedGames prepared = season.PrepareGames(std::move(games));
    season.AppendGames(std::move(prepared));
    Season added = held;
    for (const auto& [id, game] : batch) {
        added.AddGame(game);
    }
    EXPECT_EQ(season, added);
    EXPECT_EQ(DeriveRecords(season), DeriveRecords(added));
}

} // namespace
} // namespace korvalen
