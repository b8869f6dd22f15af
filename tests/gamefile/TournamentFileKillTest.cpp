// A program killed at any moment while it changes its own file loses nothing it had committed, and
// the file opens again whole: SQLite's guarantee, held to by every change being one transaction.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "gamefile/Season.h"
#include "gamefile/TournamentFile.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

// In the child: games recorded one by one, every second one corrected right after, each entry
// number written to `report` once its transaction has returned.
[[noreturn]] void RecordUntilKilled(const std::string& path, int report) {
    Season season;
    std::unique_ptr<TournamentFile> file = TournamentFile::Open(path, false, season);
    std::int64_t id = season.NextGameId();
    for (;; ++id) {
        SeasonEdit add;
        add.addGames.push_back({id, 1 + id % 3, 1 + (id + 1) % 3, " 3:1 ", Field::Home, id});
        file->Apply(add);
        if (id % 2 == 0) {
            SeasonEdit correct;
            correct.removeGames = add.addGames;
            correct.addGames.push_back({id, 1 + (id + 1) % 3, 1 + id % 3, " 2:0 ", Field::Neutral, id});
            file->Apply(correct);
        }
        if (::write(report, &id, sizeof id) != sizeof id) {
            ::_exit(3);
        }
    }
}

TEST(TournamentFileKill, AKilledProgramLosesNoCommittedGameAndTheFileOpensWhole) {
    testing::TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    {
        Season season;
        for (int i = 1; i <= 3; ++i) {
            season.AppendTeam({i, std::to_string(i), "T" + std::to_string(i)});
        }
        TournamentFile::Create(path, season).reset();
    }
    std::mt19937 random(17);
    std::int64_t committed = 0;
    std::set<std::int64_t> reported; // every game whose last change the child saw returned
    for (int round = 0; round < 12; ++round) {
        int pipes[2];
        ASSERT_EQ(::pipe(pipes), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipes[0]);
            RecordUntilKilled(path, pipes[1]);
        }
        ::close(pipes[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        std::int64_t id = 0;
        while (::read(pipes[0], &id, sizeof id) == sizeof id) {
            committed = id;
            reported.insert(id);
        }
        ::close(pipes[0]);

        Season season;
        ASSERT_NO_THROW(TournamentFile::Open(path, false, season)) << "round " << round;
        // Every game reported, in order and each whole; at most the one in flight beyond them.
        const auto& games = season.Games();
        ASSERT_GE(static_cast<std::int64_t>(games.size()), committed) << "round " << round;
        ASSERT_LE(static_cast<std::int64_t>(games.size()), committed + 1) << "round " << round;
        std::int64_t expected = 1;
        for (const auto& [gameId, game] : games) {
            ASSERT_EQ(gameId, expected++);
            if (gameId % 2 == 0 && reported.count(gameId) != 0) {
                EXPECT_EQ(game.score, " 2:0 ");
                EXPECT_EQ(game.field, Field::Neutral);
            }
        }
        committed = static_cast<std::int64_t>(games.size());
    }
    EXPECT_GT(committed, 12) << "the child should have recorded games before each kill";
}

} // namespace
} // namespace korvalen
