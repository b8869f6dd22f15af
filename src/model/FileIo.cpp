#include "model/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Errors.h"

namespace korvalen {

namespace {

constexpr int kEmptyNameCode = 105;

// Closes the descriptor on every path out of a function unless released.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    /// Closes now and returns close's errno, or 0.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes every byte, riding out partial writes and interrupted calls. Returns errno or 0.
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

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
        resolved = target.front() == '/' ? target : FolderOf(resolved) + "/" + target;
    }
    return ELOOP;
}

// Devices and pipes cannot be renamed over: they are written where they are.
void WriteInPlace(const std::string& path, std::string_view bytes, const FileWriter& writer) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.Get() < 0) {
        ThrowIoError(errno, IoDirection::Write, path);
    }
    if (const int err = WriteAll(writer, fd.Get(), bytes)) {
        ThrowIoError(err, IoDirection::Write, path);
    }
    if (const int err = fd.Close()) {
        ThrowIoError(err, IoDirection::Write, path);
    }
}

std::string RandomSuffix() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<unsigned long long>(::getpid())};
    std::string suffix(6, 'A');
    for (char& c : suffix) {
        c = alphabet[engine() % (sizeof alphabet - 1)];
    }
    return suffix;
}

} // namespace

std::string ReadFileBytes(const std::string& path) {
    if (path.empty()) {
        throw IoError(kEmptyNameCode);
    }
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        ThrowIoError(errno, IoDirection::Read, path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        ThrowIoError(errno, IoDirection::Read, path);
    }
    if (S_ISDIR(st.st_mode)) {
        ThrowIoError(EISDIR, IoDirection::Read, path);
    }

    // One read into a buffer of the file's size; the loop only matters if the file grows or is
    // not a regular file.
    std::string bytes;
    bytes.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowIoError(errno, IoDirection::Read, path);
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    if (const int err = fd.Close()) {
        ThrowIoError(err, IoDirection::Read, path);
    }
    return bytes;
}

const FileWriter& SystemFileWriter() {
    static const SystemWriter writer;
    return writer;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileWriter& writer) {
    if (path.empty()) {
        throw IoError(kEmptyNameCode);
    }

    std::string target;
    if (const int err = ResolveLinks(path, target)) {
        ThrowIoError(err, IoDirection::Write, path);
    }

    struct stat st {};
    bool exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode)) {
            ThrowIoError(EISDIR, IoDirection::Write, path);
        }
        if (!S_ISREG(st.st_mode)) {
            WriteInPlace(target, bytes, writer);
            return;
        }
        // A rename would replace a file the user may not write; refuse it as opening it would.
        if (::access(target.c_str(), W_OK) != 0) {
            ThrowIoError(errno, IoDirection::Write, path);
        }
    } else if (errno != ENOENT) {
        ThrowIoError(errno, IoDirection::Write, path);
    }

    // The temporary name stays within the usual 255-byte limit of a name even for a long target.
    const std::string folder = FolderOf(target);
    const std::string base = BaseNameOf(target).substr(0, 200);
    std::string temp;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temp = folder + "/." + base + "." + RandomSuffix();
        // 0666 lets the umask decide a new file's bits, as a plain create would.
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) {
            ThrowIoError(errno, IoDirection::Write, path);
        }
    }
    if (rawFd < 0) {
        ThrowIoError(EEXIST, IoDirection::Write, path);
    }
    Fd fd(rawFd);

    const auto fail = [&](int err) {
        ::unlink(temp.c_str());
        ThrowIoError(err, IoDirection::Write, path);
    };
    if (const int err = WriteAll(writer, fd.Get(), bytes)) {
        fail(err);
    }
    if (::fsync(fd.Get()) != 0) {
        fail(errno);
    }
    if (exists) {
        // Keeping the owner is only possible for a privileged user and is not worth failing for.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
            (void)!::fchown(fd.Get(), st.st_uid, st.st_gid);
        }
        if (::fchmod(fd.Get(), st.st_mode & 07777) != 0) {
            fail(errno);
        }
    }
    if (const int err = fd.Close()) {
        fail(err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        fail(errno);
    }

    // Makes the rename itself durable; the new content is already complete, so a failure here
    // is not worth reporting.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

} // namespace korvalen
