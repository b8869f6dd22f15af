// Reading and saving as every system does it; the system's own ways are tested beside this file.
#include "files/FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "files/PathChecks.h"
#include "model/Errors.h"
#include "support/FileChecks.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::CodeOf;
using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

class FileIoTest : public ::testing::Test {
protected:
    TempDir dir_;
    // At 304 characters this is longer than the 255 that common file systems allow for one name,
    // so using it must end in code 3.
    const std::string longName_ = std::string(300, 'n') + ".txt";
};

TEST_F(FileIoTest, ReadReturnsEveryByte) {
    std::string bytes;
    // Multiplying by 7 runs through all 256 byte values in every 256 steps, so zero bytes, CR and
    // LF are among them. At 70000 bytes the file is also larger than 64 KiB, which a single read
    // of that size would cut short.
    for (int i = 0; i < 70000; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    WriteBytes(dir_.File("f.bin"), bytes);
    EXPECT_EQ(ReadFileBytes(dir_.File("f.bin")), bytes);
    WriteBytes(dir_.File("empty"), "");
    // An empty file is a valid result and not an error.
    EXPECT_EQ(ReadFileBytes(dir_.File("empty")), "");
}

TEST_F(FileIoTest, ReadFailuresByCode) {
    WriteBytes(dir_.File("plain.txt"), "x");
    // A missing file in a folder that exists is 2, but a missing folder, or a plain file used as a
    // folder, is 3. Opening a folder itself is 5, and an empty name is 105.
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {dir_.File("missing.txt"), 2}, {dir_.File("no/folder.txt"), 3}, {dir_.File("plain.txt/x"), 3},
        {dir_.File(longName_), 3},     {dir_.Path().string(), 5},       {"", 105},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOf([&] { ReadFileBytes(c.path); }), c.code) << c.path;
    }
}

TEST_F(FileIoTest, WriteCreatesAndReplaces) {
    const std::string name = dir_.File("t.txt");
    WriteFileAtomically(name, "first");
    EXPECT_EQ(ReadBytes(name), "first");
    WriteFileAtomically(name, "second, longer");
    EXPECT_EQ(ReadBytes(name), "second, longer");
    // Saving nothing over a longer text must leave an empty file, with no rest of the old one.
    WriteFileAtomically(name, "");
    EXPECT_EQ(ReadBytes(name), "");
    // A temporary left behind by any of the three saves would show up here.
    EXPECT_EQ(Listing(dir_.Path()), std::set<std::string>{"t.txt"});
}

TEST_F(FileIoTest, WriteFailuresByCodeTouchNothing) {
    WriteBytes(dir_.File("plain.txt"), "keep");
    fs::create_directory(dir_.File("folder"));
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {"", 105},
        {dir_.File("no/folder.txt"), 3},
        {dir_.File("plain.txt/x"), 3},
        {dir_.File(longName_), 3},
        {dir_.File("folder"), 5},
    };
    // The folder is checked after each case and not once at the end, so a failure points to the
    // path that caused it.
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOf([&] { WriteFileAtomically(c.path, "new"); }), c.code) << c.path;
        EXPECT_EQ(Listing(dir_.Path()), (std::set<std::string>{"folder", "plain.txt"})) << c.path;
        // The target that is itself a folder must not have received a temporary or a file inside
        // it.
        EXPECT_TRUE(fs::is_empty(dir_.File("folder")));
        EXPECT_EQ(ReadBytes(dir_.File("plain.txt")), "keep");
    }
}

// What an export checks before it writes over the file its tables came from.
TEST_F(FileIoTest, OneFileIsKnownUnderEachOfItsNames) {
    const std::string table = dir_.File("cup.txt");
    const std::string other = dir_.File("other.txt");
    WriteBytes(table, "1|A||0|0|0|\r\n");
    WriteBytes(other, "1|A||0|0|0|\r\n");
    fs::create_hard_link(table, dir_.File("hard.txt"));
    fs::create_directory(dir_.File("sub"));
    // Cleared when the link cannot be made, which skips only the check on the symbolic link; the
    // other names are still tested.
    bool symbolic = true;
    try {
        fs::create_symlink(table, dir_.File("symbolic.txt"));
    } catch (const fs::filesystem_error&) {
        symbolic = false; // a system that gives symbolic links only to some users
    }
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {table, true},
        {dir_.File("sub/../cup.txt"), true},
        {dir_.File("hard.txt"), true},
        {other, false}, // the same bytes are not the same file
        {dir_.File("missing.txt"), false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(IsSameFile(table, c.other), c.same);
        // The answer may not depend on which name comes first, also when one is missing or empty.
        EXPECT_EQ(IsSameFile(c.other, table), c.same);
    }
    if (symbolic) {
        // Neither name is the one the file was created under: one is followed to its target, the
        // other is a second entry for the same file.
        EXPECT_TRUE(IsSameFile(dir_.File("symbolic.txt"), dir_.File("hard.txt")));
    }
    EXPECT_EQ(KindOfPath(table), PathKind::Regular);
    EXPECT_EQ(KindOfPath(dir_.File("sub")), PathKind::Folder);
    EXPECT_EQ(KindOfPath(dir_.File("missing.txt")), PathKind::Missing);
}

} // namespace
} // namespace korvalen
