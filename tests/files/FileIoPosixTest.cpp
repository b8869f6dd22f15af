// Reading and saving on POSIX systems: links, modes, devices, size limits and the errno table.
#include "files/FileIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Errors.h"
#include "support/ChildProcess.h"
#include "support/FailingWriter.h"
#include "support/FileChecks.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::CodeOf;
using testing::FailingWriter;
using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

class FileIoPosixTest : public ::testing::Test {
protected:
    TempDir dir_;
};

// An errno becomes a code of the table only where the meaning is the same; any other error shows
// its number and the system's own words.
TEST(IoErrorTest, ErrnoMapsOntoTheCodeTableByMeaning) {
    const struct {
        int err;
        int code;
        const char* message;
    } cases[] = {
        {ENOENT, 2, "File not found"},
        {ENOTDIR, 3, "Invalid filename"},
        {ENAMETOOLONG, 3, "Invalid filename"},
        {ELOOP, 3, "Invalid filename"},
        {EINVAL, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},
        {EROFS, 5, "File access denied"},
        {ETXTBSY, 5, "File access denied"},
        {ENOSPC, 101, "Disk full"},
        {EDQUOT, 101, "Disk full"},
        {EFBIG, 101, "Disk full"},
        {EIO, EIO, "I/O error 5: Input/output error"},
        {EINTR, EINTR, "I/O error 4: Interrupted system call"},
        {ENXIO, ENXIO, "I/O error 6: No such device or address"},
        {ENETUNREACH, ENETUNREACH, "I/O error 101: Network is unreachable"},
        {ESTALE, ESTALE, "I/O error 116: Stale file handle"},
    };
    for (const auto& c : cases) {
        const IoError error = IoErrorFromErrno(c.err);
        EXPECT_EQ(error.Code(), c.code) << "errno " << c.err;
        EXPECT_STREQ(error.what(), c.message) << "errno " << c.err;
    }
}

// Over both ways of saving: a file of one link is replaced by a new one, a file with a second hard
// link is rewritten in place from a backup.
TEST(FileIoFaultTest, AWriteFailingAfterSomeBytesKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = "old content\r\n";
    const std::string fresh(100000, 'n');
    const struct {
        long long after;
        int err;
        const char* message;
    } cases[] = {{0, ENOSPC, "Disk full"},
                 {1, ENOSPC, "Disk full"},
                 {4096, EDQUOT, "Disk full"},
                 {99999, EFBIG, "Disk full"},
                 {500, EIO, "I/O error 5: Input/output error"}};
    for (const bool hardLinked : {false, true}) {
        TempDir dir;
        const std::string name = dir.File("t.txt");
        const std::string link = dir.File("links/t.txt");
        WriteBytes(name, old);
        std::set<std::string> listing{"t.txt"};
        if (hardLinked) {
            fs::create_directory(dir.File("links"));
            fs::create_hard_link(name, link);
            listing.insert("links");
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(hardLinked ? "in place, " : "by rename, ") + std::to_string(c.after));
            WriteBytes(name, old);
            try {
                WriteFileAtomically(name, fresh, FailingWriter(c.after, c.err));
                ADD_FAILURE() << "the save succeeded";
            } catch (const IoError& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
            EXPECT_EQ(ReadBytes(name), old);
            EXPECT_EQ(Listing(dir.Path()), listing);
            if (hardLinked) {
                EXPECT_EQ(ReadBytes(link), old);
                EXPECT_EQ(fs::hard_link_count(name), 2u);
            }
        }
        // A fault that lies beyond the last byte does not fire.
        WriteFileAtomically(name, fresh, FailingWriter(static_cast<long long>(fresh.size()), ENOSPC));
        EXPECT_EQ(ReadBytes(name), fresh);
        EXPECT_EQ(Listing(dir.Path()), listing);
        if (hardLinked) {
            EXPECT_EQ(ReadBytes(link), fresh);
        }
    }
}

// A real failure of the system rather than of the writer: the file size limit makes a write fail
// with EFBIG part way, after the in-place save has made its backup.
TEST(FileIoFaultTest, AFileSizeLimitIsDiskFullAndKeepsTheOldFileOnBothPaths) {
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "in place" : "by rename");
        TempDir dir;
        const std::string name = dir.File("t.txt");
        WriteBytes(name, std::string(100, 'o'));
        std::set<std::string> listing{"t.txt"};
        if (hardLinked) {
            fs::create_hard_link(name, dir.File("link.txt"));
            listing.insert("link.txt");
        }
        const auto outcome = testing::RunInChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            WriteFileAtomically(name, std::string(100000, 'n'));
        });
        EXPECT_EQ(outcome.report, "Disk full");
        EXPECT_EQ(ReadBytes(name), std::string(100, 'o'));
        EXPECT_EQ(Listing(dir.Path()), listing);
    }
}

TEST_F(FileIoPosixTest, ReplacingKeepsThePermissionBits) {
    const std::string name = dir_.File("t.txt");
    WriteBytes(name, "x");
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(name, "y");
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Decided by the permission bits for everyone: root, whom the system lets write any file, included.
TEST_F(FileIoPosixTest, AReadOnlyFileIsNotReplacedBehindTheUsersBack) {
    const std::string name = dir_.File("t.txt");
    WriteBytes(name, "old");
    fs::permissions(name, fs::perms::owner_read);
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(name, "new"); }), 5);
    EXPECT_EQ(ReadBytes(name), "old");
}

TEST_F(FileIoPosixTest, NewFileGetsTheUmaskBitsLikeAPlainCreate) {
    const mode_t previous = ::umask(027);
    WriteFileAtomically(dir_.File("new.txt"), "y");
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(dir_.File("new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIoPosixTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    fs::create_directory(dir_.File("real"));
    WriteBytes(dir_.File("real/data.txt"), "old");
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

TEST_F(FileIoPosixTest, ALinkLoopIsAnInvalidName) {
    fs::create_symlink("b", dir_.File("a"));
    fs::create_symlink("a", dir_.File("b"));
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(dir_.File("a"), "x"); }), 3);
    EXPECT_EQ(CodeOf([&] { ReadFileBytes(dir_.File("a")); }), 3);
}

} // namespace
} // namespace korvalen
