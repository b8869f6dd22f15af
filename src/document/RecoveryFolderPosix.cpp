#include "document/RecoveryFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <utility>

#include "document/RecoveryCopyNames.h"
#include "files/FileIo.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

using recovery::LockSuffix;
using recovery::Suffixed;
using recovery::TemporarySuffix;

namespace {

std::string FolderMessage(const std::string& path, const char* what) {
    return Win1251("Папка \"") + FileNameForMessage(path) + Win1251(what);
}

// Makes the folders above `path` that are missing, each 0700 as a state folder should be.
void MakeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
            throw IoErrorFromErrno(errno);
        }
    }
}

// Takes the lock of `lockName` in `folder` without waiting; -1 when another program holds it.
// The lock is made when it is not there; a lock file removed while it was taken is taken again.
int TryLock(int folder, const std::string& lockName) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::openat(folder, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::fstatat(folder, lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

// The bytes of the regular file `name` of `folder`, not through a link; nullopt when there is
// none such (gone, a link, not a file, not the user's).
std::optional<std::string> ReadCopy(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        static_cast<std::uint64_t>(st.st_size) > MaxReadBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw IoErrorFromErrno(error);
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw IoErrorFromErrno(written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

CopyLock& CopyLock::operator=(CopyLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, -1);
        folder_ = other.folder_;
        name_ = std::move(other.name_);
    }
    return *this;
}

void CopyLock::Release() {
    if (handle_ < 0) {
        return;
    }
    // Removed while still held, so that no program takes a lock on it on the way out.
    ::unlinkat(static_cast<int>(folder_), name_.c_str(), 0);
    ::close(static_cast<int>(handle_));
    handle_ = -1;
}

RecoveryFolder::RecoveryFolder(std::string path)
    : path_(std::move(path)), name_(recovery::NewCopyName(static_cast<unsigned long>(::getpid()))) {
    while (path_.size() > 1 && path_.back() == '/') {
        path_.pop_back();
    }
}

RecoveryFolder::~RecoveryFolder() {
    lock_.Release();
    if (folder_ >= 0) {
        ::close(static_cast<int>(folder_));
    }
}

std::string RecoveryFolder::CopyPath() const {
    std::lock_guard guard(mutex_);
    return path_ + "/" + name_;
}

std::intptr_t RecoveryFolder::OpenFolder(bool create) {
    if (folder_ >= 0) {
        return folder_;
    }
    if (path_.empty() || path_.front() != '/') {
        throw IoError(3);
    }
    if (create) {
        MakeParents(path_);
        if (::mkdir(path_.c_str(), 0700) != 0 && errno != EEXIST) {
            throw IoErrorFromErrno(errno);
        }
    }
    // The folder itself is never a link: its files would be written wherever the link points.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENOENT && !create) {
            return -1;
        }
        if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            throw AppError(FolderMessage(path_, "\" — символическая ссылка, а не папка"));
        }
        if (error == ENOTDIR) {
            throw AppError(FolderMessage(path_, "\" — не папка"));
        }
        throw IoErrorFromErrno(error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw AppError(FolderMessage(path_, "\" — не папка"));
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        throw AppError(FolderMessage(path_, "\" принадлежит другому пользователю"));
    }
    // Earlier versions made it 0755: what the copies hold is the user's alone.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        const int error = errno;
        ::close(fd);
        throw IoErrorFromErrno(error);
    }
    folder_ = fd;
    return folder_;
}

void RecoveryFolder::Lock() {
    if (lock_.Held()) {
        return;
    }
    // Made and locked under a temporary name first, so that its name never stands for a free lock.
    const std::string lockName = Suffixed(name_, LockSuffix);
    const std::string temporary = Suffixed(lockName, TemporarySuffix);
    const int folder = static_cast<int>(folder_);
    const int fd = ::openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw IoErrorFromErrno(errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::renameat(folder, temporary.c_str(), folder, lockName.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        ::close(fd);
        throw IoErrorFromErrno(error);
    }
    lock_ = CopyLock(fd, folder_, lockName);
}

void RecoveryFolder::Write(std::string_view bytes) {
    std::lock_guard guard(mutex_);
    const int folder = static_cast<int>(OpenFolder(true));
    Lock();
    const std::string temporary = Suffixed(name_, TemporarySuffix);
    ::unlinkat(folder, temporary.c_str(), 0);
    const int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw IoErrorFromErrno(errno);
    }
    try {
        WriteAll(fd, bytes);
        if (::fsync(fd) != 0) {
            throw IoErrorFromErrno(errno);
        }
    } catch (...) {
        ::close(fd);
        ::unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
    ::close(fd);
    // A rename replaces whatever has the name, a planted link included, and never writes through it.
    if (::renameat(folder, temporary.c_str(), folder, name_.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        throw IoErrorFromErrno(error);
    }
    ::fsync(folder);
}

void RecoveryFolder::Remove() {
    std::lock_guard guard(mutex_);
    if (folder_ < 0) {
        return; // nothing was written
    }
    if (::unlinkat(static_cast<int>(folder_), name_.c_str(), 0) != 0 && errno != ENOENT) {
        throw IoErrorFromErrno(errno);
    }
}

std::vector<LeftCopy> RecoveryFolder::FindLeftCopies() {
    std::lock_guard guard(mutex_);
    std::vector<LeftCopy> found;
    int folder = -1;
    try {
        folder = static_cast<int>(OpenFolder(false));
    } catch (const AppError&) {
        return found; // said when a copy is written
    }
    if (folder < 0) {
        return found;
    }
    std::set<std::string> copies;
    {
        const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (!dir) {
            if (listed >= 0) {
                ::close(listed);
            }
            return found;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (auto copy = recovery::CopyOf(entry->d_name); copy && *copy != name_) {
                copies.insert(*copy);
            }
        }
        ::closedir(dir);
    }
    for (const std::string& name : copies) {
        const int fd = TryLock(folder, Suffixed(name, LockSuffix));
        if (fd < 0) {
            continue; // its program runs
        }
        LeftCopy left{name, std::nullopt, {}, false, CopyLock(fd, folder, Suffixed(name, LockSuffix))};
        ::unlinkat(folder, Suffixed(name, TemporarySuffix).c_str(), 0);
        ::unlinkat(folder, Suffixed(Suffixed(name, LockSuffix), TemporarySuffix).c_str(), 0);
        std::optional<std::string> bytes;
        std::string readError;
        try {
            bytes = ReadCopy(folder, name);
        } catch (const AppError& e) {
            readError = e.what();
        }
        // Without a copy (never written, or saved) or with none of ours, its lock goes.
        if (recovery::TakeCopyBytes(left, bytes, readError)) {
            found.push_back(std::move(left));
        }
    }
    recovery::SortLeftCopies(found);
    return found;
}

void RecoveryFolder::Discard(LeftCopy& left) {
    std::lock_guard guard(mutex_);
    if (folder_ < 0 || !left.lock.Held()) {
        return;
    }
    if (::unlinkat(static_cast<int>(folder_), left.name.c_str(), 0) != 0 && errno != ENOENT) {
        throw IoErrorFromErrno(errno);
    }
    left.lock.Release();
}

void RecoveryFolder::Adopt(LeftCopy&& left) {
    std::lock_guard guard(mutex_);
    if (folder_ < 0 || !left.lock.Held()) {
        return;
    }
    // This program's own copy and lock, if any, give way to the adopted ones.
    if (lock_.Held()) {
        ::unlinkat(static_cast<int>(folder_), name_.c_str(), 0);
    }
    name_ = std::move(left.name);
    lock_ = std::move(left.lock);
}

} // namespace korvalen
