// The own file keeps the season's choices (ranking rule, rounds, schedule); a file of version 1,
// which holds none, is read with the defaults and brought up to date only when opened for changes.

#include "gamefile/TournamentFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "gamefile/Sqlite.h"
#include "gamefile/Version1File.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::MessageOf;
using testing::ReadBytes;
using testing::TempDir;
using testing::Version1Season;
using testing::WriteBytes;
using testing::WriteVersion1;

// Opens read-only, so that asking for the version cannot itself change the file the tests go on to
// compare.
int VersionOf(const std::string& path) {
    SqliteDb db(path, SqliteDb::Mode::ReadOnly);
    return static_cast<int>(db.QueryInt("PRAGMA user_version"));
}

// Each case reaches a file two ways, written whole by Create and changed step by step through
// Apply, and both must read back as the same season.
TEST(TournamentFileChoices, EachChoiceComesBackAsItWasWrittenOrChanged) {
    // A case lists rule, double round and schedule; a schedule holds how many teams it was made
    // for and whether it is double. Version1Season() has three teams, so {3, false} covers them
    // all.
    const struct Case {
        const char* what;
        SeasonChoices choices;
    } cases[] = {
        {"the defaults", {}},
        {"head-to-head", {1, false, std::nullopt}},
        {"wins, a double round", {2, true, std::nullopt}},
        {"a single schedule of every team", {0, false, SeasonSchedule{3, false}}},
        {"a double schedule of the first two teams", {1, false, SeasonSchedule{2, true}}},
        {"a schedule made with no team", {0, true, SeasonSchedule{0, false}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Season season = Version1Season();
        season.SetChoices(c.choices);
        const std::string path = dir.File("made.korvalen");
        // Closed at once: ReadBytes below sees the file alone, and changes still in the log beside
        // it would be missing.
        TournamentFile::Create(path, season).reset();
        Season read;
        TournamentFile::Open(path, true, read);
        EXPECT_EQ(read, season);
        EXPECT_EQ(TournamentFile::ReadBytes(ReadBytes(path)), season);

        // The same choices set one by one in a file made with the defaults.
        Season changed = Version1Season();
        const std::string other = dir.File("changed.korvalen");
        // Both paths are used again in each round, so this handle must end with the round: Create
        // refuses a file that is still held.
        auto file = TournamentFile::Create(other, changed);
        SeasonEdit edit;
        // Each pair is the old value and the new one, and the old one must be what the season
        // holds. For "wins, a double round" the rule goes 0 to 2 and the rounds false to true; for
        // the defaults the pairs change nothing.
        edit.rule = {{0, c.choices.rule}};
        edit.doubleRound = {{false, c.choices.doubleRound}};
        edit.schedule = {{std::nullopt, c.choices.schedule}};
        // The season in memory takes the edit first, and would throw if an old value did not fit
        // it.
        changed.Apply(edit);
        file->Apply(edit);
        // Read through a second connection while the first is still open, which is allowed only
        // for reading.
        TournamentFile::Open(other, true, read);
        EXPECT_EQ(read, season);
        // And taken back.
        file->Apply(edit.Inverse());
        TournamentFile::Open(other, true, read);
        EXPECT_EQ(read, Version1Season());
    }
}

TEST(TournamentFileChoices, AVersion1FileOpenedForChangesIsMigratedWithEveryTeamAndGame) {
    TempDir dir;
    const std::string path = dir.File("old.korvalen");
    WriteVersion1(path);
    Season read;
    {
        // The handle lives in this block alone: the file is opened for changes again below, and
        // would be refused as in use if it were still held.
        auto file = TournamentFile::Open(path, false, read);
        EXPECT_EQ(read, Version1Season());
        // Compared with SeasonChoices{} directly, so the check does not rest on what
        // Version1Season() was built with.
        EXPECT_EQ(read.Choices(), SeasonChoices{});
        // The migrated file takes the new choices at once.
        SeasonEdit edit;
        // The old value 0 fits only if the migration stored the default rule.
        edit.rule = {{0, 1}};
        edit.schedule = {{std::nullopt, SeasonSchedule{3, true}}};
        file->Apply(edit);
    }
    // Asked before the next opening, which is also for changes and could do the migration itself.
    EXPECT_EQ(VersionOf(path), TournamentSchemaVersion);
    Season expected = Version1Season();
    expected.SetChoices({1, false, SeasonSchedule{3, true}});
    TournamentFile::Open(path, false, read);
    EXPECT_EQ(read, expected);
}

TEST(TournamentFileChoices, AVersion1FileOpenedReadOnlyIsReadWithTheDefaultsAndLeftAsItWas) {
    TempDir dir;
    const std::string path = dir.File("old.korvalen");
    WriteVersion1(path);
    const std::string before = ReadBytes(path);
    Season read;
    auto file = TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, Version1Season());
    // Even an empty edit is refused: what counts is how the file was opened, not what would
    // change.
    EXPECT_THROW(file->Apply(SeasonEdit{}), ReadOnlyFileError);
    // Closed before the bytes are compared, so that anything written on closing would show too.
    file.reset();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(TournamentFile::ReadBytes(before), Version1Season());
}

// A damaged file of version 1 is refused before it is migrated: nothing of it changes.
TEST(TournamentFileChoices, ADamagedVersion1FileIsRefusedUnmigrated) {
    TempDir dir;
    const std::string path = dir.File("old.korvalen");
    WriteVersion1(path);
    {
        SqliteDb db(path, SqliteDb::Mode::ReadWrite);
        // No team has the id 2, so game 1 now names a loser that does not exist. The block closes
        // the connection, so the bytes taken next include the damage.
        db.Exec("UPDATE game SET loser = 2 WHERE id = 1");
    }
    const std::string before = ReadBytes(path);
    Season read;
    const std::string message = MessageOf([&] { TournamentFile::Open(path, false, read); });
    EXPECT_NE(message.find("командой, которой нет"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(VersionOf(path), 1);
}

// Each hostile row of choices: the message the user reads, and the file untouched.
TEST(TournamentFileChoices, HostileChoicesAreRefusedWithTheirOwnMessage) {
    TempDir dir;
    Season season = Version1Season();
    // The good file has a schedule, so a case that changes only one of its columns still leaves a
    // schedule to be checked.
    season.SetChoices({1, true, SeasonSchedule{2, false}});
    const std::string good = dir.File("good.korvalen");
    TournamentFile::Create(good, season).reset();
    const std::string goodBytes = ReadBytes(good);
    // Makes SQLite accept values that the table's own CHECK constraints would stop, so that the
    // reader's checks are what the case meets.
    const std::string unchecked = "PRAGMA ignore_check_constraints = ON; ";
    // Four teams is one more than the season has. 9223372036854775807 is the largest integer
    // SQLite stores; cut to 32 bits before the check it would turn into -1.
    const struct Case {
        const char* what;
        std::string sql;
        const char* message;
    } cases[] = {
        {"a newer schema", "PRAGMA user_version = " + std::to_string(TournamentSchemaVersion + 1),
         "более новой версией"},
        {"an unknown rule", "UPDATE season SET rule = 3", "порядок мест, которого эта программа не знает"},
        {"a negative rule", "UPDATE season SET rule = -1", "порядок мест, которого эта программа не знает"},
        {"rounds neither single nor double", unchecked + "UPDATE season SET double_round = 2",
         "неизвестное число кругов"},
        {"a schedule's rounds of no kind", unchecked + "UPDATE season SET schedule_double = -5",
         "неизвестное число кругов"},
        {"a schedule of more teams than there are", "UPDATE season SET schedule_teams = 4",
         "команд, которых в нём нет"},
        {"a schedule of absurdly many teams", "UPDATE season SET schedule_teams = 9223372036854775807",
         "команд, которых в нём нет"},
        {"a schedule of fewer than no teams", "UPDATE season SET schedule_teams = -1",
         "команд, которых в нём нет"},
        {"no row of choices", "DELETE FROM season", "нет настроек турнира"},
        {"two rows of choices", unchecked + "INSERT INTO season VALUES (2, 0, 0, NULL, 0)", "повреждён"},
        {"a season table of another shape", "DROP TABLE season; CREATE TABLE season (id INTEGER PRIMARY KEY)",
         "не те таблицы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("bad.korvalen");
        // Starts again from the good bytes, so no case carries the damage of the one before.
        WriteBytes(path, goodBytes);
        {
            SqliteDb db(path, SqliteDb::Mode::ReadWrite);
            db.Exec(c.sql.c_str());
        }
        const std::string before = ReadBytes(path);
        Season read;
        // Opened for changes, the mode that could write to the file before refusing it.
        const std::string message = MessageOf([&] { TournamentFile::Open(path, false, read); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        // The same bytes read from memory must be refused as well.
        EXPECT_THROW(TournamentFile::ReadBytes(before), AppError);
    }
}

// A choice changes only from what the season holds, and a schedule never names teams it lacks.
TEST(TournamentFileChoices, AChoiceEditMustFitTheSeason) {
    const Season season = [] {
        Season s = Version1Season();
        s.SetChoices({2, false, SeasonSchedule{3, false}});
        return s;
    }();
    SeasonEdit wrongRule;
    // The season holds rule 2, so a change from 0 does not fit, though 1 is a known rule.
    wrongRule.rule = {{0, 1}};
    SeasonEdit noSuchRule;
    // Here the old value is right, but 3 is past the last rule, 2.
    noSuchRule.rule = {{2, 3}};
    SeasonEdit wrongSchedule;
    // Claims there was no schedule, while the season has one of three teams.
    wrongSchedule.schedule = {{std::nullopt, SeasonSchedule{2, false}}};
    // Withdrawing a team of the schedule must take the schedule along.
    SeasonEdit withdrawKeepingSchedule;
    withdrawKeepingSchedule.removeTeams.push_back(season.Teams()[2]);
    // The game goes with the team, so the schedule is the one thing left that does not fit: the
    // same edit with the schedule taken away is accepted below.
    withdrawKeepingSchedule.removeGames.push_back(*season.FindGame(2));
    SeasonEdit withdrawForgettingSchedule = withdrawKeepingSchedule;
    withdrawForgettingSchedule.schedule = {{SeasonSchedule{3, false}, std::nullopt}};
    for (const SeasonEdit* bad : {&wrongRule, &noSuchRule, &wrongSchedule, &withdrawKeepingSchedule}) {
        Season copy = season;
        EXPECT_THROW(copy.Apply(*bad), std::invalid_argument);
        // A refused edit must leave nothing half done, even one that also removes a team and a
        // game.
        EXPECT_EQ(copy, season);
    }
    Season copy = season;
    copy.Apply(withdrawForgettingSchedule);
    EXPECT_FALSE(copy.Choices().schedule.has_value());
    // The inverse has to bring back the team, its game and the schedule together.
    copy.Apply(withdrawForgettingSchedule.Inverse());
    EXPECT_EQ(copy, season);
    // SetChoices takes no old value, but keeps the same limits: rules up to 2, and no schedule of
    // four teams for a season of three.
    EXPECT_THROW(copy.SetChoices({3, false, std::nullopt}), std::invalid_argument);
    EXPECT_THROW(copy.SetChoices({0, false, SeasonSchedule{4, false}}), std::invalid_argument);
}

} // namespace
} // namespace korvalen
