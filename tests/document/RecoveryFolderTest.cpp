#include "document/RecoveryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "document/Recovery.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::filesystem::path Utf8Path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::string& path) {
    const std::u8string name = Utf8Path(path).filename().u8string();
    return std::string(name.begin(), name.end());
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(Utf8Path(path));
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(folder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.insert(std::string(name.begin(), name.end()));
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
    // A program that runs holds its lock.
    auto running = std::make_unique<RecoveryFolder>(folder);
    running->Write(CopyBytes(300));
    const std::string runs = NameOf(running->CopyPath());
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
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"notes.txt", "recovery", runs, runs + ".lock", "recovery.8.aa",
                                                       "recovery.8.aa.lock", "recovery.lock", "recovery.x.aa"}));
    // While this program holds them, another finds neither.
    {
        RecoveryFolder other(folder);
        EXPECT_TRUE(other.FindLeftCopies().empty());
    }
    recovery.Discard(left[1]);
    left.clear(); // released, not declined: the copy stays for the next start
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"notes.txt", "recovery", runs, runs + ".lock", "recovery.x.aa"}));
    // Its program ends with the copy unsaved: the lock goes, the copy stays for the next start.
    running.reset();
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"notes.txt", "recovery", runs, "recovery.x.aa"}));
    RecoveryFolder next(folder);
    const std::vector<LeftCopy> after = next.FindLeftCopies();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].name, runs);
    EXPECT_EQ(after[1].name, "recovery");
}

TEST(RecoveryFolderTest, ADamagedCopyIsMarkedAndACopyIsWrittenWhole) {
    TempDir dir;
    // A user's folder whose name is not in the system's 8-bit code page.
    const std::string folder = dir.File("Пользователь/state/korvalen");
    RecoveryFolder recovery(folder);
    recovery.Write("first");
    recovery.Write("second");
    EXPECT_EQ(ReadBytes(recovery.CopyPath()), "second");
    const std::string copy = NameOf(recovery.CopyPath());
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{copy, copy + ".lock"}));
    WriteBytes(folder + "/recovery.9.ff", "KORVALEN RECOVERY 1\n1\n12345678901234567\n6\n/a.txt\n");
    std::vector<LeftCopy> left = recovery.FindLeftCopies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].copy);
    EXPECT_TRUE(left[0].damaged);
    recovery.Discard(left[0]);
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{copy, copy + ".lock"}));
    recovery.Remove();
    EXPECT_FALSE(Exists(recovery.CopyPath()));
}

TEST(RecoveryFolderTest, ATakenCopyIsThisProgramsFromThenOn) {
    TempDir dir;
    const std::string folder = dir.File("korvalen");
    std::filesystem::create_directory(Utf8Path(folder));
    WriteBytes(folder + "/recovery.8.aa", CopyBytes(100));
    RecoveryFolder recovery(folder);
    recovery.Write(CopyBytes(50)); // before the question was answered
    std::vector<LeftCopy> left = recovery.FindLeftCopies();
    ASSERT_EQ(left.size(), 1u);
    recovery.Adopt(std::move(left[0]));
    EXPECT_EQ(NameOf(recovery.CopyPath()), "recovery.8.aa");
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"recovery.8.aa", "recovery.8.aa.lock"}));
    recovery.Write(CopyBytes(200));
    EXPECT_EQ(ParseRecoveryFile(ReadBytes(folder + "/recovery.8.aa")).writtenAt, 200);
    // Held as this program's own, it is offered to no other program while this one runs.
    RecoveryFolder other(folder);
    EXPECT_TRUE(other.FindLeftCopies().empty());
}

// The copy is replaced whole or not at all: a new copy that cannot be made leaves the one before.
TEST(RecoveryFolderTest, ACopyThatCannotBeWrittenLeavesTheOneBefore) {
    TempDir dir;
    RecoveryFolder recovery(dir.File("korvalen"));
    recovery.Write(CopyBytes(100));
    // The new copy's own name taken by a folder, which no system removes as a file.
    std::filesystem::create_directory(Utf8Path(recovery.CopyPath() + ".tmp"));
    EXPECT_THROW(recovery.Write(CopyBytes(200)), IoError);
    EXPECT_EQ(ParseRecoveryFile(ReadBytes(recovery.CopyPath())).writtenAt, 100);
}

// Whatever is in the folder's place but a folder is refused, and nothing is written there.
TEST(RecoveryFolderTest, AFileInTheFoldersPlaceIsRefused) {
    TempDir dir;
    const std::string folder = dir.File("korvalen");
    WriteBytes(folder, "mine");
    RecoveryFolder recovery(folder);
    EXPECT_TRUE(recovery.FindLeftCopies().empty());
    try {
        recovery.Write(CopyBytes(100));
        FAIL() << "written into a file";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), Win1251("Папка \"") + FileNameForMessage(recovery.Path()) +
                                             Win1251("\" — не папка"));
    }
    EXPECT_EQ(ReadBytes(folder), "mine");
}

TEST(RecoveryFolderTest, ARelativeFolderIsAWrongName) {
    RecoveryFolder recovery("state/korvalen");
    try {
        recovery.Write(CopyBytes(100));
        FAIL() << "written under the current folder";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), 3);
    }
    EXPECT_TRUE(recovery.FindLeftCopies().empty());
    EXPECT_FALSE(Exists("state"));
}

} // namespace
} // namespace korvalen
