#include "files/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "files/InPlaceSave.h"
#include "files/PosixFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

using posix::BaseName;
using posix::FailRead;
using posix::FailWrite;
using posix::Fd;
using posix::ParentFolder;
using posix::WriteAll;

constexpr int kEmptyNameCode = 105;

class SystemWriter final : public FileWriter {
public:
    std::size_t Write(std::intptr_t handle, std::string_view chunk, int& error) const override {
        for (;;) {
            const ssize_t written = ::write(static_cast<int>(handle), chunk.data(), chunk.size());
            if (written > 0) {
                return static_cast<std::size_t>(written);
            }
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // A write that takes nothing of a non-empty chunk means there is no room left.
            error = written < 0 ? errno : ENOSPC;
            return 0;
        }
    }
};

// A folder reads as access denied (code 5); a pipe, socket or device might never end or never
// answer, a kernel interface's file is made up as it is read, and a huge file would exhaust memory.
void CheckReadable(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        throw IoErrorFromErrno(EISDIR);
    }
    if (static_cast<std::uint64_t>(st.st_size) > MaxReadBytes) {
        throw RefusedFileError(Win1251("Файл \"") + FileNameForMessage(path) + Win1251("\" слишком велик: ") +
                               std::to_string(st.st_size) + Win1251(" байт, а открыть можно не более ") +
                               std::to_string(MaxReadBytes) + Win1251(" байт"));
    }
}

// Follows symbolic links to the file a save must replace, so that the link itself survives.
// Returns errno or 0; `resolved` is the final name, which need not exist.
int ResolveLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0) {
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(st.st_mode)) {
            return 0;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(resolved.c_str(), target.data(), target.size());
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) >= target.size()) {
            continue; // the link changed under us; read it again
        }
        target.resize(static_cast<std::size_t>(length));
        resolved = target.front() == '/' ? target : ParentFolder(resolved) + "/" + target;
    }
    return ELOOP;
}

// The new content on its way: a file in the target's folder that no name shows until Commit, so
// that a save killed half way leaves nothing behind. Where the file system cannot create such a
// file, a hidden named one stands in; it is removed again on every way out but Commit.
class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    /// Returns errno or 0. 0666 lets the umask decide a new file's bits, as a plain create would.
    int Create(const std::string& folder, const std::string& base) {
        folder_ = folder;
        prefix_ = "." + base + ".";
#ifdef O_TMPFILE
        static const bool canLinkByFd = ::access("/proc/self/fd", X_OK) == 0;
        if (canLinkByFd) {
            fd_.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (fd_.Get() >= 0) {
                return 0;
            }
            // Kernels and file systems without unnamed files refuse with one of these.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                return errno;
            }
        }
#endif
        fd_.Reset(posix::CreateUniqueFile(folder_, prefix_, "", O_WRONLY, 0666, name_));
        if (fd_.Get() < 0) {
            name_.clear();
            return errno;
        }
        return 0;
    }

    int Get() const { return fd_.Get(); }

    /// Closes the file and gives it the name `target`, replacing a file of that name when
    /// `replace`. Returns errno or 0.
    int Commit(const std::string& target, bool replace) {
        if (name_.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
            if (!replace) {
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    return fd_.Close();
                }
                if (errno != EEXIST) {
                    return errno;
                }
            }
            // A name beside the target, held only from the link to the rename.
            if (const int err = LinkBeside(self)) {
                return err;
            }
        }
        if (const int err = fd_.Close()) {
            return err;
        }
        if (::rename(name_.c_str(), target.c_str()) != 0) {
            return errno;
        }
        name_.clear();
        return 0;
    }

private:
    int LinkBeside(const std::string& self) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = posix::UniqueName(folder_, prefix_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                return 0;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        const int err = errno;
        name_.clear();
        return err;
    }

    Fd fd_;
    std::string folder_;
    std::string prefix_;
    std::string name_; // empty while the file has no name
};

// Copies the extended attributes (and so the access lists) of `from` onto the open file `to`.
// False when one of them cannot be set.
bool CopyAttributes(const std::string& from, int to) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::char_traits<char>::length(names.data() + at) + 1) {
        const char* name = names.data() + at;
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return false;
        }
    }
    return true;
}

// The refusal of a read-only file is decided by the permission bits for every user: root, whom the
// system lets write anything, is refused a file that has no write bit at all.
int WriteDenied(const std::string& target, const struct stat& st) {
    if (::geteuid() == 0) {
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 ? 0 : EACCES;
    }
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The file is replaced by a new one only where that keeps everything the user may rely on: the
// owner and group (restorable by fchown), the attributes, the mode, and a folder the saver may
// write. Returns false, having changed nothing, when the file must be rewritten in place instead.
bool ReplaceByRename(const std::string& target, const struct stat& st, std::string_view bytes,
                     const FileWriter& writer, const std::string& path) {
    NewFile file;
    if (const int err = file.Create(ParentFolder(target), BaseName(target))) {
        if (err == EACCES || err == EPERM) {
            return false;
        }
        FailWrite(err, path);
    }
    // The file's identity first: should a part of it not carry over, nothing was written in vain.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(file.Get(), st.st_uid, st.st_gid) != 0) {
        return false;
    }
    if (!CopyAttributes(target, file.Get()) || ::fchmod(file.Get(), st.st_mode & 07777) != 0) {
        return false;
    }
    if (const int err = WriteAll(writer, file.Get(), bytes)) {
        FailWrite(err, path);
    }
    if (::fsync(file.Get()) != 0) {
        FailWrite(errno, path);
    }
    if (const int err = file.Commit(target, true)) {
        // A bind-mounted file, or a sticky folder, refuses to be renamed over but not to be written.
        if (err == EBUSY || err == EXDEV || err == EPERM || err == EACCES) {
            return false;
        }
        FailWrite(err, path);
    }
    posix::SyncFolder(ParentFolder(target));
    return true;
}

void CreateByRename(const std::string& target, std::string_view bytes, const FileWriter& writer,
                    const std::string& path) {
    NewFile file;
    if (const int err = file.Create(ParentFolder(target), BaseName(target))) {
        FailWrite(err, path);
    }
    if (const int err = WriteAll(writer, file.Get(), bytes)) {
        FailWrite(err, path);
    }
    if (::fsync(file.Get()) != 0) {
        FailWrite(errno, path);
    }
    if (const int err = file.Commit(target, false)) {
        FailWrite(err, path);
    }
    posix::SyncFolder(ParentFolder(target));
}

} // namespace

const FileWriter& SystemFileWriter() {
    static const SystemWriter writer;
    return writer;
}

std::string ReadFileBytes(const std::string& path) {
    if (path.empty()) {
        throw IoError(kEmptyNameCode);
    }
    // Looked at before it is opened: opening a device may act on it.
    RequireRegularFile(path, FileUse::Read);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FailRead(errno, path);
    }
    CheckReadable(path, st);
    // O_NONBLOCK keeps the open from waiting, should the name have become a pipe since.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        FailRead(errno, path);
    }
    // Again on what was opened: the name may have changed hands since it was looked at.
    posix::RequireRegularOpenFile(fd.Get(), path, FileUse::Read);
    if (::fstat(fd.Get(), &st) != 0) {
        FailRead(errno, path);
    }
    CheckReadable(path, st);

    // Read by its size: what the file gains meanwhile is not read, what it loses ends it early.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailRead(errno, path);
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    if (const int err = fd.Close()) {
        FailRead(err, path);
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileWriter& writer) {
    if (path.empty()) {
        throw IoError(kEmptyNameCode);
    }
    std::string target;
    if (const int err = ResolveLinks(path, target)) {
        FailWrite(err, path);
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            FailWrite(errno, path);
        }
        if (posix::OnKernelFileSystem(ParentFolder(target))) {
            RefuseFile(path, FileUse::Write, PathKind::KernelFile);
        }
        CreateByRename(target, bytes, writer, path);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        FailWrite(EISDIR, path);
    }
    // A device would take the bytes and keep nothing (or act on them), and a kernel interface's
    // file takes them as a command: neither holds a table, so the save is refused, not reported done.
    if (!S_ISREG(st.st_mode)) {
        RefuseFile(path, FileUse::Write, posix::KindOfMode(st.st_mode));
    }
    if (posix::OnKernelFileSystem(target)) {
        RefuseFile(path, FileUse::Write, PathKind::KernelFile);
    }
    if (const int err = WriteDenied(target, st)) {
        FailWrite(err, path);
    }
    if (st.st_nlink == 1 && ReplaceByRename(target, st, bytes, writer, path)) {
        // Backups that in-place saves killed half way left of the file just replaced are old now.
        posix::RemoveBackupsOf(target, st.st_dev, st.st_ino);
        return;
    }
    posix::RewriteInPlace(target, bytes, writer, path);
}
} // namespace korvalen
