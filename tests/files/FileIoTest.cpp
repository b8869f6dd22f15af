// Reading and saving as every system does it; the system's own ways are tested beside this file.
#include "files/FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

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
    const std::string longName_ = std::string(300, 'n') + ".txt";
};

TEST_F(FileIoTest, ReadReturnsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    WriteBytes(dir_.File("f.bin"), bytes);
    EXPECT_EQ(ReadFileBytes(dir_.File("f.bin")), bytes);
    WriteBytes(dir_.File("empty"), "");
    EXPECT_EQ(ReadFileBytes(dir_.File("empty")), "");
}

TEST_F(FileIoTest, ReadFailuresByCode) {
    WriteBytes(dir_.File("plain.txt"), "x");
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
    WriteFileAtomically(name, "");
    EXPECT_EQ(ReadBytes(name), "");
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
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOf([&] { WriteFileAtomically(c.path, "new"); }), c.code) << c.path;
        EXPECT_EQ(Listing(dir_.Path()), (std::set<std::string>{"folder", "plain.txt"})) << c.path;
        EXPECT_TRUE(fs::is_empty(dir_.File("folder")));
        EXPECT_EQ(ReadBytes(dir_.File("plain.txt")), "keep");
    }
}

} // namespace
} // namespace korvalen
