#include "files/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen::posix {

namespace {

std::string RandomSuffix() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<unsigned long long>(::getpid())};
    std::string suffix(6, 'A');
    for (char& c : suffix) {
        c = alphabet[engine() % (sizeof alphabet - 1)];
    }
    return suffix;
}

// The error for errno `err` met on `path`. A missing file is "not found" only when reading and the
// folder it should be in exists; otherwise the name itself is wrong.
[[noreturn]] void Fail(int err, bool reading, const std::string& path) {
    if (err == ENOENT) {
        struct stat st {};
        const std::string folder = ParentFolder(path);
        const bool folderExists = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        throw IoError(reading && folderExists ? 2 : 3);
    }
    throw IoErrorFromErrno(err);
}

} // namespace

Fd::~Fd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void Fd::Reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

int Fd::Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

int WriteAll(const FileWriter& writer, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        int err = 0;
        const std::size_t written = writer.Write(fd, bytes, err);
        if (written == 0) {
            return err != 0 ? err : EIO;
        }
        bytes.remove_prefix(std::min(written, bytes.size()));
    }
    return 0;
}

std::string ParentFolder(const std::string& path) {
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    parent.resize(slash == 0 ? 1 : slash);
    return parent;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void FailRead(int err, const std::string& path) {
    Fail(err, true, path);
}

[[noreturn]] void FailWrite(int err, const std::string& path) {
    Fail(err, false, path);
}

std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return Win1251("именованный канал");
    }
    if (S_ISSOCK(mode)) {
        return Win1251("сокет");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return Win1251("устройство");
    }
    return Win1251("особый файл");
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     int flags, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = UniqueName(folder, prefix) + suffix;
        const int fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

std::string UniqueName(const std::string& folder, const std::string& prefix) {
    return folder + "/" + prefix.substr(0, 200) + RandomSuffix();
}

void SyncFolder(const std::string& folder) {
    // The content is already complete, so a failure here is not worth reporting.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace korvalen::posix
