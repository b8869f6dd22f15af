// A save that is killed at any moment, or that meets a full disk or a vanished folder, never costs
// the user the table already on disk, and the next save still works.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "files/FileIo.h"
#include "files/TableFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/TeamStore.h"
#include "support/FailingWriter.h"
#include "support/FileChecks.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::Listing;
using testing::TempDir;
using testing::WriteBytes;

// A tournament of `teams` teams, each with `games` games in its history: tens of megabytes at full size.
void FillStore(TeamStore& store, int teams, int games, int seed) {
    std::vector<kom> records;
    records.reserve(static_cast<std::size_t>(teams));
    const std::string prefix = Win1251("Команда ");
    for (int i = 0; i < teams; ++i) {
        kom team = NewTeam(prefix + std::to_string(i * 7 + seed), i + 1);
        // Each entry goes in front of the history's last backslash, as recording a game puts it.
        for (int g = 0; g < games; ++g) {
            if (!team.igry.empty()) {
                team.igry.pop_back();
            }
            team.igry +=
                "\\" + prefix + std::to_string((i + g + seed) % teams) + (g % 2 ? "!12:03\\" : "! 3:1 \\");
            if (g > 0) {
                team.igry += "\\";
            }
        }
        team.zab = std::to_string(games * 3);
        team.prop = std::to_string(games);
        team.ochki = std::to_string(games * 3);
        records.push_back(std::move(team));
    }
    store.ReplaceTeams(std::move(records));
}

// Runs a save of `store` in a child process and kills it after `delay` (never, when negative).
// Returns true when the child finished its save before the kill.
bool SaveInChild(const TeamStore& store, const std::string& name, std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int status = 0;
        try {
            WriteTableFile(store, name);
        } catch (...) {
            status = 3;
        }
        ::_exit(status);
    }
    if (delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the save in the child failed");
    }
    return WIFEXITED(status);
}

// Kills saves of a 6001-team table over a 3000-team one at random moments. A file of one link is
// saved by writing a new file and renaming it over the old one: a kill leaves the old or the new
// table. A file with a second hard link is rewritten in place after a backup of its old content:
// a kill may leave it cut, but then the next Open finds the backup and offers it, and putting it
// back gives the old table whole. Nothing is ever cut silently: a backup left beside an old or a
// new table is not offered, and the next complete save removes every backup of the file.
void KillSaves(bool hardLinked) {
    TempDir dir;
    const std::string name = dir.File("table.txt");
    TeamStore oldStore;
    FillStore(oldStore, 3000, 20, 1);
    TeamStore newStore;
    FillStore(newStore, MaxTeams, 240, 2);
    const std::string oldBytes = FormatTableFile(oldStore.Teams.data(), oldStore.TeamCount);
    const std::string newBytes = FormatTableFile(newStore.Teams.data(), newStore.TeamCount);
    ASSERT_GT(newBytes.size(), 20u << 20);
    ASSERT_NE(oldBytes, newBytes);
    // Backups that do not fit beside the file go to the state folder: it is looked at too.
    const std::string state = dir.File("state");
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    struct Unset {
        ~Unset() { ::unsetenv("XDG_STATE_HOME"); }
    } unset;

    WriteTableFile(oldStore, name);
    if (hardLinked) {
        fs::create_directory(dir.Path() / "links");
        fs::create_hard_link(name, dir.Path() / "links" / "table.txt");
    }
    // What the folder holds besides the table (and the folder of the second link).
    const auto leftOver = [&] {
        std::set<std::string> names = Listing(dir.Path());
        EXPECT_EQ(names.erase("table.txt"), 1u);
        names.erase("links");
        names.erase("state");
        return names;
    };
    const auto backups = [&](const std::set<std::string>& names) {
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.ends_with(".bak"); });
    };

    // The kills are spread over the whole save, from before it starts to after it ended.
    auto longest = Clock::duration::zero();
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        ASSERT_TRUE(SaveInChild(newStore, name, std::chrono::microseconds(-1)));
        longest = std::max(longest, Clock::now() - start);
        ASSERT_EQ(ReadFileBytes(name), newBytes);
        WriteTableFile(oldStore, name);
    }
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(longest * 13 / 10);

    const char* requested = std::getenv("KORVALEN_KILL_COUNT");
    const int kills = requested ? std::atoi(requested) : 200;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delays(0, span.count());
    int sawOld = 0, sawNew = 0, sawCut = 0, finished = 0, staleLeft = 0, backupsNotOffered = 0;
    for (int k = 0; k < kills; ++k) {
        const std::chrono::microseconds delay(delays(random));
        const bool done = SaveInChild(newStore, name, delay);
        finished += done;
        const std::string trace =
            "kill at " + std::to_string(delay.count()) + " us (seed " + std::to_string(seed) + ")";

        // Only a save that was killed may leave its temporary or backup behind, and never more than one.
        const std::set<std::string> stale = leftOver();
        ASSERT_LE(stale.size(), done ? 0u : 1u) << trace;
        ASSERT_TRUE(!fs::exists(state + "/korvalen") || fs::is_empty(state + "/korvalen")) << trace;
        staleLeft += static_cast<int>(stale.size());

        const std::string now = ReadFileBytes(name);
        const std::string offered = FindInterruptedSave(name);
        if (now == oldBytes || now == newBytes) {
            (now == newBytes ? sawNew : sawOld) += 1;
            // Nothing was cut, so nothing is offered, whatever the kill left.
            ASSERT_EQ(offered, "") << trace;
            backupsNotOffered += static_cast<int>(backups(stale));
        } else {
            ASSERT_TRUE(hardLinked) << "cut table file after a " << trace;
            ASSERT_EQ(stale.size(), 1u) << "cut table file without a backup after a " << trace;
            ASSERT_EQ(offered, (dir.Path() / *stale.begin()).string())
                << "a cut table file whose backup is not offered after a " << trace;
            ++sawCut;
            // Every other kill the backup is put back; otherwise the next save makes it old.
            if (sawCut % 2 == 1) {
                RestoreInterruptedSave(name, offered);
                ASSERT_EQ(ReadFileBytes(name), oldBytes) << trace;
                ASSERT_FALSE(fs::exists(offered)) << trace;
            }
        }
        if (hardLinked) {
            ASSERT_EQ(fs::hard_link_count(name), 2u) << trace;
        }

        // The next save works with the stale file still beside it, removes any backup of the file
        // (older now than a complete save), and leaves nothing of its own.
        WriteTableFile(oldStore, name);
        ASSERT_EQ(ReadFileBytes(name), oldBytes);
        const std::set<std::string> after = leftOver();
        ASSERT_EQ(backups(after), 0) << trace;
        for (const std::string& temp : after) {
            ASSERT_EQ(stale.count(temp), 1u) << trace;
            fs::remove(dir.Path() / temp);
        }
    }
    std::cout << "[ kills    ] " << (hardLinked ? "in place" : "by rename") << ": " << kills
              << " kills over 0.." << span.count() / 1000 << " ms (seed " << seed << "): old table " << sawOld
              << ", new table " << sawNew << ", cut with its backup offered at the next Open " << sawCut
              << ", save already done " << finished << "; files left by killed saves: " << staleLeft
              << " (backups among them not offered, the table being whole: " << backupsNotOffered
              << "; each removed by the next save)\n";
    ::testing::Test::RecordProperty("kills", kills);
    ::testing::Test::RecordProperty("stale_files", staleLeft);
    ::testing::Test::RecordProperty("cut_with_backup_offered", sawCut);
}

TEST(SaveKillTest, AKilledSaveByRenameLeavesTheOldOrTheNewTableAndTheNextSaveWorks) {
    KillSaves(false);
}

TEST(SaveKillTest, AKilledSaveInPlaceLeavesATableOrACutOneWhoseBackupIsOfferedAndTheNextSaveWorks) {
    KillSaves(true);
}

// Saves `bytes` to `name` in a child that is killed once `budget` bytes of the new content are
// written; as the unprivileged user "nobody" when `asNobody`. True when the kill came.
bool KillSaveAfter(const std::string& name, const std::string& bytes, long long budget, bool asNobody,
                   const std::string& state) {
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(4);
        }
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        try {
            WriteFileAtomically(name, bytes, testing::KillingWriter(budget));
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// An in-place save killed at a chosen byte of the new content leaves the file cut: the next Open
// finds the backup (beside the file, or in the state folder when the file's folder cannot take
// it) and putting it back gives the old content; the restore, like any complete save, leaves no
// backup behind.
TEST(SaveKillTest, AnInPlaceSaveKilledHalfWayIsOfferedAndPutBack) {
    const std::string oldBytes(300000, 'o');
    const std::string newBytes(500000, 'n');
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        long long budget;
        bool closedFolder; // the backup cannot go beside the file
    } cases[] = {
        {"killed before the first byte", 0, false},
        {"killed half way", 250000, false},
        {"killed at the last byte", 499999, false},
        {"killed half way, the backup in the state folder", 250000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string folder = dir.File("cup");
        fs::create_directory(folder);
        const std::string name = folder + "/table.txt";
        WriteBytes(name, oldBytes);
        fs::create_hard_link(name, dir.File("second.txt")); // so that it is rewritten in place
        const std::string state = dir.File("state");
        fs::create_directory(state);
        if (c.closedFolder) {
            ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
            ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
            ASSERT_EQ(::chmod(folder.c_str(), root ? 0755 : 0555), 0);
            if (root) {
                ASSERT_EQ(::chown(state.c_str(), 65534, 65534), 0);
            }
        }
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        ASSERT_TRUE(KillSaveAfter(name, newBytes, c.budget, c.closedFolder && root, state));
        ::chmod(folder.c_str(), 0755);
        const std::string now = ReadFileBytes(name);
        EXPECT_NE(now, oldBytes);
        EXPECT_NE(now, newBytes);

        const std::string backup = FindInterruptedSave(name);
        ASSERT_NE(backup, "");
        EXPECT_EQ(fs::path(backup).parent_path(),
                  c.closedFolder ? fs::path(state) / "korvalen" : fs::path(folder));
        // Under the file's other name the cut file is the same, and so is what is offered.
        if (!c.closedFolder) {
            RestoreInterruptedSave(name, backup);
            EXPECT_EQ(ReadFileBytes(dir.File("second.txt")), oldBytes);
        } else {
            RestoreInterruptedSave(dir.File("second.txt"), FindInterruptedSave(name));
            EXPECT_EQ(ReadFileBytes(name), oldBytes);
        }
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_EQ(FindInterruptedSave(name), "");
        EXPECT_EQ(Listing(folder), std::set<std::string>{"table.txt"});
        ::unsetenv("XDG_STATE_HOME");
    }
}

// A backup is offered only for the very file it backs up, and only while that file is cut.
TEST(SaveKillTest, ABackupIsOfferedOnlyForTheCutFileItBacksUp) {
    TempDir dir;
    const std::string name = dir.File("table.txt");
    WriteBytes(name, std::string(100000, 'o'));
    fs::create_hard_link(name, dir.File("second.txt"));
    ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
    ASSERT_TRUE(KillSaveAfter(name, std::string(200000, 'n'), 1000, false, dir.File("state")));
    const std::string backup = FindInterruptedSave(name);
    ASSERT_NE(backup, "");

    // Another file of the same name in another folder, with the backup copied beside it.
    fs::create_directory(dir.File("other"));
    const std::string other = dir.File("other/table.txt");
    WriteBytes(other, "something else");
    fs::copy_file(backup, dir.File("other") + "/" + fs::path(backup).filename().string());
    EXPECT_EQ(FindInterruptedSave(other), "");
    EXPECT_THROW(RestoreInterruptedSave(other, backup), AppError);
    EXPECT_EQ(ReadFileBytes(other), "something else");

    // A complete save of the cut file makes its backup old: it is removed, not offered.
    WriteFileAtomically(name, "saved whole");
    EXPECT_EQ(FindInterruptedSave(name), "");
    EXPECT_FALSE(fs::exists(backup));

    // Looking for backups makes no state folder.
    ::setenv("XDG_STATE_HOME", dir.File("no state").c_str(), 1);
    EXPECT_EQ(FindInterruptedSave(name), "");
    WriteFileAtomically(other, "saved by rename");
    EXPECT_FALSE(fs::exists(dir.File("no state")));
    ::unsetenv("XDG_STATE_HOME");
}

// The failures a user meets while saving a table over an earlier one: each row states the message
// and that the earlier table can still be read whole, and the same store then saves fine.
TEST(SaveKillTest, AFailedSaveKeepsTheOldTableAndTheNextSaveWorks) {
    TeamStore oldStore;
    FillStore(oldStore, 40, 5, 3);
    TeamStore store;
    FillStore(store, 600, 30, 4);
    const std::string newBytes = FormatTableFile(store.Teams.data(), store.TeamCount);
    const long long half = static_cast<long long>(newBytes.size() / 2);

    constexpr long long kNoFault = std::numeric_limits<long long>::max();
    struct Case {
        const char* what;
        long long faultAfter; // bytes written before every write fails with ENOSPC
        std::function<std::string(const TempDir&, const std::string& saved)> fileName;
        std::string message;
    };
    const auto same = [](const TempDir&, const std::string& saved) {
        return saved;
    };
    const Case cases[] = {
        {"disk full before the first byte", 0, same, "Disk full"},
        {"disk full half way", half, same, "Disk full"},
        {"disk full at the last byte", static_cast<long long>(newBytes.size()) - 1, same, "Disk full"},
        {"the folder vanished after the file was chosen", kNoFault,
         [](const TempDir& dir, const std::string&) {
             const fs::path folder = dir.Path() / "vanishing";
             fs::create_directory(folder);
             const std::string chosen = (folder / "table.txt").string();
             WriteBytes(chosen, "x");
             fs::remove_all(folder);
             return chosen;
         },
         "Invalid filename"},
        {
            "a name longer than the system allows",
            kNoFault,
            [](const TempDir& dir, const std::string&) { return dir.File(std::string(300, 'n')); },
            "Invalid filename",
        },
        {"a folder below a plain file", kNoFault,
         [](const TempDir&, const std::string& saved) { return saved + "/x.txt"; }, "Invalid filename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string saved = dir.File("saved.txt");
        WriteTableFile(oldStore, saved);
        const std::string oldBytes = ReadFileBytes(saved);

        const std::string target = c.fileName(dir, saved);
        const std::vector<kom> before(store.Teams.begin(), store.Teams.begin() + store.TeamCount);
        try {
            WriteTableFile(store, target, testing::FailingWriter(c.faultAfter, ENOSPC));
            ADD_FAILURE() << "the save succeeded";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }

        // The earlier table reads back whole, nothing else was left beside it, and the store is intact.
        TeamStore reread;
        ReadTableFile(reread, saved);
        EXPECT_EQ(ReadFileBytes(saved), oldBytes);
        EXPECT_EQ(reread.TeamCount, oldStore.TeamCount);
        EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"saved.txt"});
        EXPECT_TRUE(std::equal(before.begin(), before.end(), store.Teams.begin()));

        WriteTableFile(store, saved);
        EXPECT_EQ(ReadFileBytes(saved), newBytes);
    }
}

} // namespace
} // namespace korvalen
