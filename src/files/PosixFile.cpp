/*
 * Supplies the steps of a POSIX read or save: checking an opened descriptor, making a uniquely
 * named file, writing all bytes, flushing the folder and turning errno into an IoError. Failures
 * travel as errno values or return codes until FailRead or FailWrite throws. The kernel file
 * system tests query Linux only and answer false elsewhere.
 */
#include "files/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen::posix {

namespace {

std::string RandomSuffix() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Mixing in the process id keeps two processes apart even where random_device repeats its
    // values.
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<unsigned long long>(::getpid())};
    std::string suffix(6, 'A');
    for (char& c : suffix) {
        // sizeof counts the closing NUL, so 63 - 1 = 62 characters can be picked.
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

#ifdef __linux__
bool IsKernelFileSystem(const struct statfs& fs) {
    // Compared as unsigned 32-bit numbers: f_type is signed on some architectures.
    static constexpr unsigned long kinds[] = {
        PROC_SUPER_MAGIC,    SYSFS_MAGIC,   DEBUGFS_MAGIC, SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC, TRACEFS_MAGIC, BPF_FS_MAGIC,  PSTOREFS_MAGIC,   EFIVARFS_MAGIC,
        0x62656570UL, // configfs
    };
    // Going through unsigned int keeps the low 32 bits; a negative f_type would otherwise be
    // sign-extended to 64 bits and match no entry.
    const auto type = static_cast<unsigned long>(static_cast<unsigned int>(fs.f_type));
    for (const unsigned long kind : kinds) {
        if (type == kind) {
            return true;
        }
    }
    return false;
}
#endif

} // namespace

bool OnKernelFileSystem(const std::string& path) {
#ifdef __linux__
    struct statfs fs {};
    // A path that cannot be queried counts as not on a kernel file system.
    return ::statfs(path.c_str(), &fs) == 0 && IsKernelFileSystem(fs);
#else
    (void)path;
    return false;
#endif
}

bool OnKernelFileSystem(int fd) {
#ifdef __linux__
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && IsKernelFileSystem(fs);
#else
    (void)fd;
    return false;
#endif
}

// Asks the descriptor, not the path, so the answer holds for the file actually opened even if the
// path now names another.
void RequireRegularOpenFile(int fd, const std::string& path, FileUse use) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return; // the read or write that follows meets the same error and reports it
    }
    if (S_ISDIR(st.st_mode)) {
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        RefuseFile(path, use, KindOfMode(st.st_mode));
    }
    if (OnKernelFileSystem(fd)) {
        RefuseFile(path, use, PathKind::KernelFile);
    }
}

Fd::~Fd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// `fd` must not be the descriptor already held, since that one is closed first.
void Fd::Reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

int Fd::Close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close the number again after another file
    // has received it.
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

int WriteAll(const FileWriter& writer, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        int err = 0;
        const std::size_t written = writer.Write(fd, bytes, err);
        // No progress ends the loop; without an errno it is reported as EIO, since 0 would mean
        // success.
        if (written == 0) {
            return err != 0 ? err : EIO;
        }
        bytes.remove_prefix(std::min(written, bytes.size()));
    }
    return 0;
}

std::string ParentFolder(const std::string& path) {
    std::string parent = path;
    // Trailing slashes go first: "/a/b/" becomes "/a/b" and gives "/a", while "/a" gives "/".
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

// Unlike ParentFolder it strips no trailing slash, so "a/b/" gives an empty name.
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

PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return PathKind::Regular;
    }
    if (S_ISDIR(mode)) {
        return PathKind::Folder;
    }
    if (S_ISFIFO(mode)) {
        return PathKind::Pipe;
    }
    if (S_ISSOCK(mode)) {
        return PathKind::Socket;
    }
    return PathKind::Device;
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     int flags, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = UniqueName(folder, prefix) + suffix;
        // O_EXCL makes the test for an existing file and the creation one step. Only EEXIST leads
        // to another name; other errors return at once with errno intact.
        const int fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

std::string UniqueName(const std::string& folder, const std::string& prefix) {
    // 200 bytes of prefix and 6 random ones leave 49 of 255 for a suffix.
    return folder + "/" + prefix.substr(0, 200) + RandomSuffix();
}

// A rename changes the folder's entries, which flushing the file alone need not write out.
void SyncFolder(const std::string& folder) {
    // The content is already complete, so a failure here is not worth reporting.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace korvalen::posix
