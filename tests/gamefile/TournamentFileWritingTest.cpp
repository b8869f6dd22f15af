// Writing a season of many games as a new own file with its records made on other threads: the
// file is the one written on a single thread, whatever the threads do, and a stop or a failure in
// the middle leaves whatever was there before.

#include "gamefile/TournamentFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gamefile/FullDisk.h"
#include "gamefile/SeasonTestSupport.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::MessageOf;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Three threads taking the pieces in turn, as the program's own runner does.
void RunOnThreeThreads(int pieces, const std::function<void(int)>& piece) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int k = next++; k < pieces; k = next++) {
                try {
                    piece(k);
                } catch (...) {
                    if (!failed.exchange(true)) {
                        failure = std::current_exception();
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::function<void()> StartThread(std::function<void()> job) {
    auto thread = std::make_shared<std::thread>(std::move(job));
    return [thread] { thread->join(); };
}

std::function<void()> RunAtOnce(std::function<void()> job) {
    job();
    return [] {};
}

// The teams of `dense` and those of its games to which `numberOf` gives an entry number, under it.
template <typename NumberOf> Season Renumbered(const Season& dense, NumberOf numberOf) {
    Season season;
    for (const SeasonTeam& team : dense.Teams()) {
        season.AppendTeam(team);
    }
    for (const auto& [id, game] : dense.Games()) {
        if (const std::optional<std::int64_t> number = numberOf(id)) {
            SeasonGame moved = game;
            moved.id = *number;
            season.AddGame(moved);
        }
    }
    return season;
}

// Some 45 000 games (six pieces) with gaps in their entry numbers, as removing games leaves them,
// and a long stretch with none at all.
Season ManyGames() {
    std::mt19937 random(11);
    Season season = Renumbered(testing::RandomSeason(random, 60, 60000), [](std::int64_t id) {
        return id % 7 != 3 && (id < 20000 || id > 31000) ? std::optional<std::int64_t>(id) : std::nullopt;
    });
    season.AddGame({75000, 2, 1, "12:03", Field::Neutral, 5});
    return season;
}

// A few games far apart: many pieces, most of them empty.
Season FarApart() {
    std::mt19937 random(12);
    return Renumbered(testing::RandomSeason(random, 9, 900),
                      [](std::int64_t id) { return std::optional<std::int64_t>(id * 499 + id % 13); });
}

// A thousand games from entry number `low` + 1 on and a thousand from `high` + 1 on, none between.
Season TwoClusters(std::int64_t low, std::int64_t high) {
    std::mt19937 random(13);
    return Renumbered(testing::RandomSeason(random, 9, 2000), [low, high](std::int64_t id) {
        return std::optional<std::int64_t>(id <= 1000 ? low + id : high + (id - 1000));
    });
}

Season Read(const std::string& path) {
    Season season;
    TournamentFile::Open(path, true, season);
    return season;
}

TEST(TournamentFileWriting, ASeasonWrittenInPiecesReadsBackGameByGame) {
    TempDir dir;
    struct Case {
        const char* name;
        TournamentFile::PieceRunner run;
        JobStarter start;
    };
    const Case cases[] = {
        {"three threads", RunOnThreeThreads, StartThread},
        // The copying makes every piece itself.
        {"a runner that runs nothing", [](int, const std::function<void(int)>&) {}, StartThread},
        {"a runner that fails", [](int, const std::function<void(int)>&) { throw std::runtime_error("no threads"); },
         StartThread},
        // Every piece is made before the first is copied.
        {"a starter that cannot start a thread", RunOnThreeThreads, RunAtOnce},
    };
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    for (const Season& season : {ManyGames(), FarApart(), TwoClusters(0, std::int64_t{1} << 50),
                                 TwoClusters(least, most - 1000)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", last game " + std::to_string(season.Games().rbegin()->first));
            const std::string path = dir.File("cup.korvalen");
            TournamentFile::Create(path, season, {}, c.run, c.start).reset();
            const Season read = Read(path);
            ASSERT_EQ(read.Games().size(), season.Games().size());
            auto it = read.Games().begin();
            for (const auto& [id, game] : season.Games()) {
                ASSERT_EQ(it->second, game) << "game " << id;
                ++it;
            }
            EXPECT_EQ(read, season);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
        }
    }
}

// Answers each step, stopping the work at step `stopAt`.
class StopAt : public Progress {
public:
    explicit StopAt(int stopAt) : stopAt_(stopAt) {}
    bool Step(std::uint64_t) override { return steps++ != stopAt_; }
    int steps = 0;

private:
    int stopAt_;
};

TEST(TournamentFileWriting, AStopAtAnyStepOfThePiecesLeavesTheOldFileAsItWas) {
    TempDir dir;
    const Season season = ManyGames();
    const std::string path = dir.File("cup.korvalen");
    WriteBytes(path, "held before");
    StopAt counting(-1);
    TournamentFile::Create(dir.File("counted.korvalen"), season, ProgressStage(&counting, 0, Progress::Scale),
                           RunOnThreeThreads, StartThread)
        .reset();
    ASSERT_GE(counting.steps, 5);
    std::filesystem::remove(std::filesystem::u8path(dir.File("counted.korvalen")));
    for (int stopAt = 0; stopAt < counting.steps; ++stopAt) {
        SCOPED_TRACE(stopAt);
        StopAt progress(stopAt);
        EXPECT_THROW(TournamentFile::Create(path, season, ProgressStage(&progress, 0, Progress::Scale),
                                            RunOnThreeThreads, StartThread),
                     Cancelled);
        EXPECT_EQ(ReadBytes(path), "held before");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
}

// A game that cannot be written, in a piece made on another thread, and a disk that fills up: the
// user's message, and the old file as it was.
TEST(TournamentFileWriting, AFailureInThePiecesLeavesTheOldFileAsItWas) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    WriteBytes(path, "held before");
    Season bad = ManyGames();
    bad.AddGame({80000, 1, 2, " 2:0 ", static_cast<Field>(3), 0});
    EXPECT_EQ(MessageOf([&] { TournamentFile::Create(path, bad, {}, RunOnThreeThreads, StartThread); }),
              "Ошибка записи в файл турнира «" + path + "»: CHECK constraint failed: field IN (0, 1, 2)");
    EXPECT_EQ(ReadBytes(path), "held before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    {
        const testing::FullDisk full;
        EXPECT_EQ(MessageOf([&] { TournamentFile::Create(path, ManyGames(), {}, RunOnThreeThreads, StartThread); }),
                  "На диске не хватает места: изменение не записано в файл турнира «" + path + "», файл остался прежним");
    }
    EXPECT_EQ(ReadBytes(path), "held before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

} // namespace
} // namespace korvalen
