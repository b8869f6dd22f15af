#include "document/RecoveryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "document/Recovery.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string CopyBytes(std::int64_t writtenAt) {
    return FormatRecoveryFile(RecoveryCopy{"/t/cup.txt", FileKind::Table, writtenAt, "1|A||0|0|0|\r\n"});
}

// What programs that no longer run leave behind, and what a running one holds.
TEST(RecoveryFolderTest, OnlyCopiesWhoseLockIsFreeAreFoundAndLeftoversAreCleared) {
    TempDir dir;
    const std::string folder = dir.File("korvalen");
    std::filesystem::create_directory(folder);
    // A program killed before its first copy, and one killed while writing its copy.
    WriteBytes(folder + "/recovery.5.ab.lock", "");
    WriteBytes(folder + "/recovery.6.cd.tmp", "half a cop");
    // A program that runs: its lock is held (here by another open file of this process).
    WriteBytes(folder + "/recovery.7.ef", CopyBytes(300));
    WriteBytes(folder + "/recovery.7.ef.lock", "");
    const int held = ::open((folder + "/recovery.7.ef.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Two that crashed, and files that are none of ours.
    WriteBytes(folder + "/recovery.8.aa", CopyBytes(100));
    WriteBytes(folder + "/recovery", CopyBytes(200));
    WriteBytes(folder + "/recovery.x.aa", CopyBytes(400));
    WriteBytes(folder + "/notes.txt", "mine");

    RecoveryFolder recovery(folder);
    std::vector<LeftCopy> left = recovery.FindLeftCopies();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, "recovery");
    EXPECT_EQ(left[1].name, "recovery.8.aa");
    ASSERT_TRUE(left[1].copy);
    EXPECT_EQ(left[1].copy->writtenAt, 100);
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"notes.txt", "recovery", "recovery.7.ef", "recovery.7.ef.lock",
                                                       "recovery.8.aa", "recovery.8.aa.lock", "recovery.lock",
                                                       "recovery.x.aa"}));
    // While this program holds them, another finds neither.
    {
        RecoveryFolder other(folder);
        EXPECT_TRUE(other.FindLeftCopies().empty());
    }
    recovery.Discard(left[1]);
    left.clear(); // released, not declined: the copy stays for the next start
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"notes.txt", "recovery", "recovery.7.ef", "recovery.7.ef.lock",
                                                       "recovery.x.aa"}));
    ::close(held);
    RecoveryFolder next(folder);
    const std::vector<LeftCopy> after = next.FindLeftCopies();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].name, "recovery.7.ef");
    EXPECT_EQ(after[1].name, "recovery");
}

TEST(RecoveryFolderTest, ADamagedCopyIsMarkedAndACopyIsWrittenWhole) {
    TempDir dir;
    const std::string folder = dir.File("state/korvalen");
    RecoveryFolder recovery(folder);
    recovery.Write("first");
    recovery.Write("second");
    EXPECT_EQ(ReadBytes(recovery.CopyPath()), "second");
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{std::filesystem::path(recovery.CopyPath()).filename().string(),
                                                       std::filesystem::path(recovery.CopyPath()).filename().string() +
                                                           ".lock"}));
    WriteBytes(folder + "/recovery.9.ff", "KORVALEN RECOVERY 1\n1\n12345678901234567\n6\n/a.txt\n");
    std::vector<LeftCopy> left = recovery.FindLeftCopies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].copy);
    EXPECT_TRUE(left[0].damaged);
    recovery.Remove();
    EXPECT_FALSE(std::filesystem::exists(recovery.CopyPath()));
}

} // namespace
} // namespace korvalen
