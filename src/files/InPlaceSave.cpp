#include "files/InPlaceSave.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/PosixFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen::posix {

namespace {

// The folder for backups that cannot lie beside their file: the user's state folder.
std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder;
    if (state != nullptr && state[0] == '/') {
        folder = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folder = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    folder += "/korvalen";
    // Each level is made if missing; whether the last one is usable shows when the backup is made.
    for (std::size_t slash = 1; slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    }
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// Copies `size` bytes from `from` to `to`, both from their start. Returns errno or 0.
int CopyContent(int from, int to, off_t size) {
    std::vector<char> buffer(std::size_t{1} << 20);
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? errno : 0; // the file ends earlier than it did
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), at + done);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return put < 0 ? errno : ENOSPC;
            }
            done += put;
        }
        at += got;
    }
    return 0;
}

// The old content of a file rewritten in place, on disk until the new content is complete.
class Backup {
public:
    Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    ~Backup() { Remove(); }

    /// Copies the first `size` bytes of `fd` into a backup beside `target`, or in the user's state
    /// folder where the target's folder cannot take one. Returns errno or 0.
    int Create(const std::string& target, int fd, off_t size) {
        size_ = size;
        int err = EACCES;
        for (const bool beside : {true, false}) {
            const std::string folder = beside ? ParentFolder(target) : StateFolder();
            if (folder.empty()) {
                continue;
            }
            const std::string prefix = (beside ? "." : "") + BaseName(target) + ".";
            fd_.Reset(CreateUniqueFile(folder, prefix, ".bak", O_RDWR, 0600, name_));
            if (fd_.Get() < 0) {
                err = errno;
                name_.clear();
                continue;
            }
            err = CopyContent(fd, fd_.Get(), size);
            if (err == 0 && ::fsync(fd_.Get()) != 0) {
                err = errno;
            }
            if (err == 0) {
                return 0;
            }
            Remove();
        }
        return err;
    }

    /// Writes the old content back over `fd`. Returns errno or 0.
    int CopyBack(int fd) const {
        if (::ftruncate(fd, 0) != 0) {
            return errno;
        }
        if (const int err = CopyContent(fd_.Get(), fd, size_)) {
            return err;
        }
        return ::fsync(fd) == 0 ? 0 : errno;
    }

    const std::string& Name() const { return name_; }

    void Remove() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
            name_.clear();
        }
        fd_.Reset(-1);
    }

    /// Leaves the backup on disk.
    void Keep() { name_.clear(); }

private:
    Fd fd_;
    std::string name_;
    off_t size_ = 0;
};

} // namespace

void RewriteInPlace(const std::string& target, std::string_view bytes, const FileWriter& writer,
                    const std::string& path) {
    // O_NONBLOCK keeps the open from waiting, should the name have become a pipe since it was looked at.
    Fd fd(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        FailWrite(errno, path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        FailWrite(errno, path);
    }
    RequireRegularOpenFile(fd.Get(), path, FileUse::Write);
    if (!S_ISREG(st.st_mode)) {
        FailWrite(EINVAL, path);
    }
    Backup backup;
    if (const int err = backup.Create(target, fd.Get(), st.st_size)) {
        FailWrite(err, path);
    }
    const auto restoreAndFail = [&](int err) {
        if (backup.CopyBack(fd.Get()) == 0) {
            FailWrite(err, path);
        }
        // The old content could not be written back: the user must learn where it is.
        const std::string kept = backup.Name();
        backup.Keep();
        const IoError error = IoErrorFromErrno(err);
        throw IoError(error.Code(), std::string(error.what()) +
                                        Win1251(". Прежнее содержимое файла сохранено в \"") +
                                        FileNameForMessage(kept) + "\"");
    };
    if (::ftruncate(fd.Get(), 0) != 0) {
        restoreAndFail(errno);
    }
    if (const int err = WriteAll(writer, fd.Get(), bytes)) {
        restoreAndFail(err);
    }
    if (::fsync(fd.Get()) != 0) {
        restoreAndFail(errno);
    }
    backup.Remove();
    if (const int err = fd.Close()) {
        FailWrite(err, path);
    }
}

} // namespace korvalen::posix
