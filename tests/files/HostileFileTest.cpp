// Names that are not plain files, or are far too large, are refused at once with a message naming
// the file: opening one never hangs, never reads without end and never exhausts memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "files/FileIo.h"
#include "files/PathChecks.h"
#include "files/TableFile.h"
#include "files/TeamListFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

// Every case gets the same bounds: an endless read would meet the memory limit within a second.
constexpr testing::ChildLimits kLimits{1LL << 30, 5};

// A listening Unix socket at `path`, left open for the test's life.
int MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
        return -1;
    }
    path.copy(address.sun_path, path.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string NotAFile(const std::string& path, const char* kind) {
    return Win1251("Файл \"") + path + Win1251("\" нельзя открыть: это ") + Win1251(kind) +
           Win1251(", а не обычный файл");
}

class HostileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fifo_ = dir_.File("pipe.txt");
        socket_ = dir_.File("socket.txt");
        huge_ = dir_.File("huge.txt");
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        socketFd_ = MakeSocket(socket_);
        ASSERT_GE(socketFd_, 0);
        linkToProc_ = dir_.File("cpuinfo.txt");
        fs::create_symlink("/proc/cpuinfo", linkToProc_);
        // Sparse: one byte over the limit costs no disk and no time.
        const int fd = ::open(huge_.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MaxReadBytes + 1)), 0);
        ::close(fd);
    }
    void TearDown() override { ::close(socketFd_); }

    TempDir dir_;
    std::string fifo_, socket_, huge_, linkToProc_;
    int socketFd_ = -1;
};

TEST_F(HostileFileTest, OpeningIsRefusedAtOnceWithinBoundedMemory) {
    const struct {
        const char* what;
        std::string path;
        std::string message;
    } cases[] = {
        {"a pipe", fifo_, NotAFile(fifo_, "именованный канал")},
        {"a socket", socket_, NotAFile(socket_, "сокет")},
        {"an endless stream of zeros", "/dev/zero", NotAFile("/dev/zero", "устройство")},
        {"an endless stream of noise", "/dev/urandom", NotAFile("/dev/urandom", "устройство")},
        {"a file that proc makes up as it is read", "/proc/cpuinfo",
         NotAFile("/proc/cpuinfo", "служебный файл ядра")},
        {"a file of sysfs", "/sys/devices/system/cpu/online",
         NotAFile("/sys/devices/system/cpu/online", "служебный файл ядра")},
        {"a link to a kernel file", linkToProc_, NotAFile(linkToProc_, "служебный файл ядра")},
        {"a folder", dir_.Path().string(), "File access denied"},
        {"a file over the limit", huge_,
         Win1251("Файл \"") + huge_ +
             Win1251("\" слишком велик: 2147483649 байт, а открыть можно не более ") + "2147483648" +
             Win1251(" байт")},
    };
    const struct {
        const char* what;
        std::function<void(const std::string&)> open;
    } readers[] = {
        {"table",
         [](const std::string& path) {
             TeamStore store;
             ReadTableFile(store, path);
         }},
        {"team list",
         [](const std::string& path) {
             ReadTeamListFile(path);
         }},
    };
    for (const auto& reader : readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.what) + " from " + c.what);
            if (!fs::exists(c.path)) {
                continue;
            }
            const testing::ChildOutcome outcome = RunInChild([&] { reader.open(c.path); }, kLimits);
            EXPECT_EQ(outcome.report, c.message);
            EXPECT_LT(outcome.seconds, 1.0);
            std::printf("[ hostile  ] %s from %s: %.3f s, peak %ld KB\n", reader.what, c.what,
                        outcome.seconds, outcome.peakKilobytes);
        }
    }
}

// A device or a kernel interface's file takes the bytes and keeps none of them (or acts on them):
// a save there would count the games as saved while nothing was. Each save runs in a child, so
// that a save wrongly let through to /proc/self/comm renames only the child.
TEST_F(HostileFileTest, SavingOntoAPipeSocketDeviceOrKernelFileIsRefusedAtOnce) {
    const std::string linkToNull = dir_.File("null.txt");
    fs::create_symlink("/dev/null", linkToNull);
    const struct {
        const char* what;
        std::string path;
        const char* kind;
    } cases[] = {
        {"a pipe", fifo_, "именованный канал"},
        {"a socket", socket_, "сокет"},
        {"/dev/null", "/dev/null", "устройство"},
        {"/dev/zero", "/dev/zero", "устройство"},
        {"/dev/urandom", "/dev/urandom", "устройство"},
        {"/dev/ptmx", "/dev/ptmx", "устройство"},
        {"/dev/full", "/dev/full", "устройство"},
        {"a link to /dev/null", linkToNull, "устройство"},
        {"a writable file of proc", "/proc/self/comm", "служебный файл ядра"},
        {"a new file in a folder of proc", "/proc/self/table.txt", "служебный файл ядра"},
    };
    const struct {
        const char* what;
        std::function<void(const std::string&)> save;
    } writers[] = {
        {"table",
         [](const std::string& path) {
             WriteTableFile(TeamStore{}, path);
         }},
        {"team list",
         [](const std::string& path) {
             WriteTeamListFile(path, {"A", "B"});
         }},
    };
    for (const auto& writer : writers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.what) + " onto " + c.what);
            if (!fs::exists(fs::path(c.path).parent_path())) {
                continue;
            }
            const testing::ChildOutcome outcome = RunInChild([&] { writer.save(c.path); }, kLimits);
            EXPECT_EQ(outcome.report, Win1251("В \"") + c.path + Win1251("\" нельзя сохранить: это ") +
                                          Win1251(c.kind) + Win1251(", а не обычный файл"));
            EXPECT_LT(outcome.seconds, 1.0);
        }
    }
    EXPECT_TRUE(fs::is_fifo(fifo_));
    EXPECT_TRUE(fs::is_socket(socket_));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The check the other file kinds of the program (the tournament file among them) make before they
// open a name.
TEST_F(HostileFileTest, TheKindOfANameIsToldWithoutOpeningIt) {
    const std::string regular = dir_.File("table.txt");
    WriteBytes(regular, "1|A||0|0|0|\r\n");
    const std::string linkToFifo = dir_.File("link.txt");
    fs::create_symlink(fifo_, linkToFifo);
    const struct {
        std::string path;
        PathKind kind;
    } cases[] = {
        {regular, PathKind::Regular},
        {dir_.File("missing.txt"), PathKind::Missing},
        {"", PathKind::Missing},
        {dir_.Path().string(), PathKind::Folder},
        {fifo_, PathKind::Pipe},
        {linkToFifo, PathKind::Pipe},
        {socket_, PathKind::Socket},
        {"/dev/null", PathKind::Device},
        {"/proc/cpuinfo", PathKind::KernelFile},
        {"/proc", PathKind::Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KindOfPath(c.path), c.kind);
        const bool refused =
            c.kind != PathKind::Regular && c.kind != PathKind::Missing && c.kind != PathKind::Folder;
        for (const FileUse use : {FileUse::Read, FileUse::Write}) {
            bool threw = false;
            try {
                RequireRegularFile(c.path, use);
            } catch (const RefusedFileError& error) {
                threw = true;
                EXPECT_NE(std::string(error.what()).find(PathKindText(c.kind)), std::string::npos);
            }
            EXPECT_EQ(threw, refused);
        }
    }
    EXPECT_TRUE(fs::is_fifo(fifo_)); // looked at, never opened: a reader would have hung
    EXPECT_THROW(RequireRegularFile("/proc/self/new.txt", FileUse::Write), RefusedFileError);
    EXPECT_NO_THROW(RequireRegularFile(dir_.File("new.txt"), FileUse::Write));
}

} // namespace
} // namespace korvalen
