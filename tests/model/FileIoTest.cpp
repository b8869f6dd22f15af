/*
 * Checks whole-file reading and atomic replacement against a real temporary folder. Failures are
 * compared as numeric codes: CodeOf runs an operation and hands back the code of the IoError it
 * throws, and a separate table checks how errno values map onto those codes. The write tests also
 * look at what is left on disk, using Listing to show that no temporary file remains and ReadBytes
 * to show which content survived.
 */
#include "model/FileIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Errors.h"
#include "support/FailingWriter.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::FailingWriter;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Does not descend into subfolders. directory_iterator leaves out . and .., so an exact comparison
// with the expected set exposes any extra file.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Returns 0 when nothing is thrown, so an operation that wrongly succeeds fails the comparison
// with its expected code. Exceptions other than IoError pass through to the test framework.
int CodeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), IoErrorMessage(e.Code()));
        return e.Code();
    }
    return 0;
}

class FileIoTest : public ::testing::Test {
protected:
    TempDir dir_;
    // 304 characters, above the 255-byte limit for one name on common Linux file systems, so using
    // it fails with ENAMETOOLONG.
    const std::string longName_ = std::string(300, 'n') + ".txt";
};

TEST(IoErrorTest, MessagesByCode) {
    const struct {
        int code;
        const char* message;
    } cases[] = {{2, "File not found"},
                 {3, "Invalid filename"},
                 {4, "Too many open files"},
                 {5, "File access denied"},
                 {100, "Read beyond end of file"},
                 {101, "Disk full"},
                 {106, "Invalid numeric input"},
                 {105, "I/O error 105"},
                 {27, "I/O error 27"},
                 {0, "I/O error 0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IoErrorMessage(c.code), c.message);
        const IoError error(c.code);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

// ENOENT alone is ambiguous, so for a read the path decides: an existing folder gives 2, a missing
// one 3, and a bare relative name 2. For a write it gives 3 even in an existing folder. EFBIG and
// EIO come back as their own numbers; on Linux EIO is 5, the same number as access denied.
TEST_F(FileIoTest, ErrnoMapsOntoTheCodeTable) {
    const std::string inExistingFolder = dir_.File("missing.txt");
    const std::string inMissingFolder = dir_.File("gone/missing.txt");
    const struct {
        int err;
        IoDirection direction;
        std::string path;
        int code;
    } cases[] = {
        {ENOENT, IoDirection::Read, inExistingFolder, 2},
        {ENOENT, IoDirection::Read, inMissingFolder, 3},
        {ENOENT, IoDirection::Read, "relative.txt", 2},
        {ENOENT, IoDirection::Write, inExistingFolder, 3},
        {ENOTDIR, IoDirection::Read, "x", 3},
        {ENAMETOOLONG, IoDirection::Write, "x", 3},
        {EINVAL, IoDirection::Read, "x", 3},
        {ELOOP, IoDirection::Read, "x", 3},
        {EMFILE, IoDirection::Read, "x", 4},
        {ENFILE, IoDirection::Write, "x", 4},
        {EACCES, IoDirection::Read, "x", 5},
        {EPERM, IoDirection::Write, "x", 5},
        {EROFS, IoDirection::Write, "x", 5},
        {EISDIR, IoDirection::Read, "x", 5},
        {ETXTBSY, IoDirection::Write, "x", 5},
        {ENOSPC, IoDirection::Write, "x", 101},
        {EDQUOT, IoDirection::Write, "x", 101},
        {EFBIG, IoDirection::Write, "x", EFBIG},
        {EIO, IoDirection::Read, "x", EIO},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IoCodeFromErrno(c.err, c.direction, c.path), c.code) << "errno " << c.err << " " << c.path;
    }
}

TEST_F(FileIoTest, ReadReturnsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) {
        // 7 and 256 share no factor, so each run of 256 bytes holds all byte values, zero
        // included, and the total length passes 64 KiB.
        bytes += static_cast<char>(i * 7);
    }
    WriteBytes(dir_.File("f.bin"), bytes);
    EXPECT_EQ(ReadFileBytes(dir_.File("f.bin")), bytes);
    WriteBytes(dir_.File("empty"), "");
    EXPECT_EQ(ReadFileBytes(dir_.File("empty")), "");
    EXPECT_EQ(ReadFileBytes("/dev/null"), ""); // not a regular file: read to its end
}

TEST_F(FileIoTest, ReadFailuresByCode) {
    WriteBytes(dir_.File("plain.txt"), "x");
    // plain.txt/x treats a file as a folder and gives 3, a folder cannot be read as a file and
    // gives 5, and an empty name has its own code, 105.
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

TEST_F(FileIoTest, FullDeviceIsDiskFull) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_EQ(CodeOf([] { WriteFileAtomically("/dev/full", "abc"); }), 101);
    EXPECT_TRUE(fs::is_character_file("/dev/full")); // written in place, never renamed over
}

TEST_F(FileIoTest, AWriteFailingAfterSomeBytesKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string name = dir_.File("t.txt");
    const std::string old = "old content\r\n";
    const std::string fresh(100000, 'n');
    const struct {
        // Number of bytes let through before err is raised: with 100000 bytes to write, 99999
        // still fails on the last one, while 100000 does not fire.
        long long after;
        int err;
        int code;
    } cases[] = {
        {0, ENOSPC, 101}, {1, ENOSPC, 101}, {4096, EDQUOT, 101}, {99999, EFBIG, EFBIG}, {500, EIO, 5}};
    for (const auto& c : cases) {
        // Each round starts from the old content again, so its checks do not depend on the round
        // before.
        WriteBytes(name, old);
        EXPECT_EQ(CodeOf([&] { WriteFileAtomically(name, fresh, FailingWriter(c.after, c.err)); }), c.code)
            << c.after;
        EXPECT_EQ(ReadBytes(name), old) << c.after;
        EXPECT_EQ(Listing(dir_.Path()), std::set<std::string>{"t.txt"}) << c.after;
    }
    // A fault that lies beyond the last byte does not fire.
    WriteFileAtomically(name, fresh, FailingWriter(static_cast<long long>(fresh.size()), ENOSPC));
    EXPECT_EQ(ReadBytes(name), fresh);
}

TEST_F(FileIoTest, ReplacingKeepsThePermissionBits) {
    const std::string name = dir_.File("t.txt");
    WriteBytes(name, "x");
    // This is mode 0640. A replacement that goes through a new file has to carry these bits over,
    // or the umask would decide them.
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(name, "y");
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// On POSIX a rename needs write permission on the folder, not on the file, so replacing by rename
// alone would succeed here; the refusal depends on the target's own permission being respected.
TEST_F(FileIoTest, AReadOnlyFileIsNotReplacedBehindTheUsersBack) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    const std::string name = dir_.File("t.txt");
    WriteBytes(name, "old");
    fs::permissions(name, fs::perms::owner_read);
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(name, "new"); }), 5);
    EXPECT_EQ(ReadBytes(name), "old");
}

TEST_F(FileIoTest, NewFileGetsTheUmaskBitsLikeAPlainCreate) {
    // The umask belongs to the whole process, so it is put back right after the write, before the
    // assertion below can leave the test. A plain create asks for 0666, and 0666 without the bits
    // of 027 is 0640.
    const mode_t previous = ::umask(027);
    WriteFileAtomically(dir_.File("new.txt"), "y");
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(dir_.File("new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIoTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    fs::create_directory(dir_.File("real"));
    WriteBytes(dir_.File("real/data.txt"), "old");
    // The link text is relative to the link's own folder, not to the working directory, so the
    // target has to be resolved from there.
    fs::create_symlink("real/data.txt", dir_.File("link.txt"));
    WriteFileAtomically(dir_.File("link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir_.File("link.txt")));
    EXPECT_EQ(ReadBytes(dir_.File("real/data.txt")), "new");
    EXPECT_EQ(Listing(dir_.File("real")), std::set<std::string>{"data.txt"});

    // A link to a file not yet there creates that file.
    fs::create_symlink("real/later.txt", dir_.File("dangling.txt"));
    WriteFileAtomically(dir_.File("dangling.txt"), "born");
    EXPECT_TRUE(fs::is_symlink(dir_.File("dangling.txt")));
    EXPECT_EQ(ReadBytes(dir_.File("real/later.txt")), "born");
}

TEST_F(FileIoTest, ALinkLoopIsAnInvalidName) {
    // a points to b and b back to a, so following the links never reaches a file; both directions
    // must report 3, the code ELOOP maps to.
    fs::create_symlink("b", dir_.File("a"));
    fs::create_symlink("a", dir_.File("b"));
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(dir_.File("a"), "x"); }), 3);
    EXPECT_EQ(CodeOf([&] { ReadFileBytes(dir_.File("a")); }), 3);
}

} // namespace
} // namespace korvalen
