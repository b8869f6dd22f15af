#include "files/InPlaceSave.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/PosixFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen::posix {

namespace {

// Writes all of `size` bytes at `at` in `fd`, again after an interrupted call. Returns 0, or the
// error number (ENOSPC when the system took no byte and gave no error).
int WriteAllAt(int fd, const char* data, std::size_t size, off_t at) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return put < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// The first line of every backup: what the file is, should a user come across it.
constexpr std::string_view kBackupMark = "Korvalen: прежнее содержимое файла, который сохранялся на месте\n";
constexpr std::string_view kBackupSuffix = ".bak";
// A header holds the target's name in hexadecimal: twice the longest path, and the rest.
constexpr std::size_t kMaxHeaderBytes = 2 * 4096 + 1024;

// FNV-1a: enough to tell the content a save began from and the one it wrote from a cut file.
class Hash {
public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            value_ = (value_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::uint64_t HashOf(std::string_view bytes) {
    Hash hash;
    hash.Add(bytes);
    return hash.Value();
}

// What a backup says about the file it backs up.
struct BackupHeader {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t oldHash = 0;
    std::uint64_t newSize = 0;
    std::uint64_t newHash = 0;
    std::string file; // the target's name when the backup was made
};

std::string Hex(std::uint64_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = digits[value & 15];
    }
    return text;
}

// Fixed widths, so that the old content's hash can be put in once the content is copied.
std::string FormatHeader(const BackupHeader& header) {
    std::string name;
    for (const char c : header.file) {
        name += Hex(static_cast<unsigned char>(c)).substr(14);
    }
    std::string text(kBackupMark);
    text += "device " + Hex(header.device) + "\n";
    text += "inode " + Hex(header.inode) + "\n";
    text += "old-size " + Hex(header.oldSize) + "\n";
    text += "old-hash " + Hex(header.oldHash) + "\n";
    text += "new-size " + Hex(header.newSize) + "\n";
    text += "new-hash " + Hex(header.newHash) + "\n";
    text += "file " + name + "\n\n";
    return text;
}

// The header at the start of `bytes`, and in `length` its size; nullopt for anything else.
std::optional<BackupHeader> ParseHeader(std::string_view bytes, std::size_t& length) {
    if (bytes.substr(0, kBackupMark.size()) != kBackupMark) {
        return std::nullopt;
    }
    std::string_view rest = bytes.substr(kBackupMark.size());
    const auto field = [&rest](std::string_view key, std::string& value) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos || rest.substr(0, key.size() + 1) != std::string(key) + " ") {
            return false;
        }
        value = std::string(rest.substr(key.size() + 1, end - key.size() - 1));
        rest.remove_prefix(end + 1);
        return true;
    };
    const auto number = [](const std::string& text, std::uint64_t& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        return error == std::errc() && end == text.data() + text.size() && text.size() == 16;
    };
    BackupHeader header;
    std::string text;
    const std::pair<const char*, std::uint64_t*> numbers[] = {
        {"device", &header.device},    {"inode", &header.inode},      {"old-size", &header.oldSize},
        {"old-hash", &header.oldHash}, {"new-size", &header.newSize}, {"new-hash", &header.newHash}};
    for (const auto& [key, value] : numbers) {
        if (!field(key, text) || !number(text, *value)) {
            return std::nullopt;
        }
    }
    if (!field("file", text) || text.size() % 2 != 0 || rest.substr(0, 1) != "\n") {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2) {
            return std::nullopt;
        }
        header.file += static_cast<char>(value);
    }
    length = bytes.size() - rest.size() + 1;
    return header;
}

// The user's state folder, made when missing if `create`; `error` gets why it cannot be used (0
// when it can be, or when no folder is set at all, which an empty result says).
std::string StateFolder(int& error, bool create = true) {
    error = 0;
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
    if (!create) {
        return folder;
    }
    // Each level is made if missing; the first that cannot be made tells why the folder is missing.
    int first = 0;
    for (std::size_t slash = 1;; slash = folder.find('/', slash + 1)) {
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST && first == 0) {
            first = errno;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = first != 0 ? first : errno;
    } else if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
    }
    return folder;
}

// The state folder to look for backups in, not made when missing: looking makes nothing.
std::string ExistingStateFolder() {
    int error = 0;
    return StateFolder(error, false);
}

// Why a folder cannot take a backup, in the user's words.
std::string WhyNoBackup(int err) {
    switch (err) {
    case ENOENT:
        return Win1251("папки нет");
    case EACCES:
    case EPERM:
        return Win1251("нет права на запись");
    case EROFS:
        return Win1251("файловая система только для чтения");
    case ENOSPC:
    case EDQUOT:
        return Win1251("нет места на диске");
    case ENOTDIR:
        return Win1251("в пути к ней файл, а не папка");
    default:
        return IoErrorFromErrno(err).what();
    }
}

// The start of a backup's name in `folder`: hidden beside the file, plain in the state folder.
std::string BackupPrefix(const std::string& target, bool beside) {
    return ((beside ? "." : "") + BaseName(target) + ".").substr(0, 200);
}

// Copies `size` bytes from `from` at 0 to `to` at `offset`, adding them to `hash`. Returns errno or 0.
int CopyContent(int from, int to, off_t size, off_t offset, Hash* hash) {
    std::vector<char> buffer(std::size_t{1} << 20);
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? errno : 0; // the file ends earlier than it did
        }
        if (hash != nullptr) {
            hash->Add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        }
        if (const int error = WriteAllAt(to, buffer.data(), static_cast<std::size_t>(got), offset + at)) {
            return error;
        }
        at += got;
    }
    return 0;
}

// The old content of a file rewritten in place, on disk until the new content is complete. Its
// header names the file (device, inode, name) and the two contents, so that the next Open can tell
// a cut file from one the save never touched or had finished.
class Backup {
public:
    Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    ~Backup() { Remove(); }

    /// Copies the first `size` bytes of `fd` into a backup beside `target`, or in the user's state
    /// folder where the target's folder cannot take one. Throws IoError naming `path` and saying
    /// for each folder why, when neither can.
    void Create(const std::string& target, int fd, const struct stat& st, std::string_view bytes,
                const std::string& path) {
        size_ = st.st_size;
        BackupHeader header;
        header.device = st.st_dev;
        header.inode = st.st_ino;
        header.oldSize = static_cast<std::uint64_t>(st.st_size);
        header.newSize = bytes.size();
        header.newHash = HashOf(bytes);
        header.file = target;
        std::string reasons;
        int err = 0;
        for (const bool beside : {true, false}) {
            int stateError = 0;
            const std::string folder = beside ? ParentFolder(target) : StateFolder(stateError);
            err = folder.empty() ? ENOENT : stateError;
            if (err == 0) {
                err = TryIn(folder, BackupPrefix(target, beside), fd, header);
            }
            if (err == 0) {
                return;
            }
            if (beside) {
                reasons += Win1251(" В папке файла: ") + WhyNoBackup(err) + ".";
            } else if (folder.empty()) {
                reasons += Win1251(" Папка для резервных копий не задана: нет ни XDG_STATE_HOME, ни HOME.");
            } else {
                reasons += Win1251(" В папке \"") + FileNameForMessage(folder) + "\": " +
                           (stateError != 0 ? Win1251("её не удалось создать (") + WhyNoBackup(err) + ")"
                                            : WhyNoBackup(err)) +
                           ".";
            }
        }
        throw IoError(IoCodeForErrno(err).value_or(err),
                      Win1251("Файл \"") + FileNameForMessage(path) +
                          Win1251("\" не сохранён: перед записью на его место нужна резервная копия его "
                                  "содержимого, а сделать её негде.") +
                          reasons + Win1251(" Файл не изменён"));
    }

    /// Writes the old content back over `fd`. Returns errno or 0.
    int CopyBack(int fd) const {
        if (::ftruncate(fd, 0) != 0) {
            return errno;
        }
        if (const int err = CopyBackContent(fd)) {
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
    // Returns errno or 0; on failure nothing is left in `folder`.
    int TryIn(const std::string& folder, const std::string& prefix, int fd, BackupHeader header) {
        // Where the system allows, the backup has no name until it is complete, so that a kill
        // while it is made leaves nothing; elsewhere it is named at once.
        bool unnamed = false;
#ifdef O_TMPFILE
        static const bool canLinkByFd = ::access("/proc/self/fd", X_OK) == 0;
        if (canLinkByFd) {
            fd_.Reset(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
            unnamed = fd_.Get() >= 0;
            if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                return errno;
            }
        }
#endif
        if (!unnamed) {
            fd_.Reset(CreateUniqueFile(folder, prefix, std::string(kBackupSuffix), O_RDWR, 0600, name_));
            if (fd_.Get() < 0) {
                name_.clear();
                return errno;
            }
        }
        // The header goes first, so that a named backup cut short still names its file, and the
        // next save removes it; only its content's hash, put in once the content is copied, is missing.
        Hash hash;
        std::string text = FormatHeader(header);
        offset_ = static_cast<off_t>(text.size());
        int err = ::pwrite(fd_.Get(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) ? 0
                  : errno != 0 ? errno
                               : ENOSPC;
        if (err == 0) {
            err = CopyContent(fd, fd_.Get(), size_, offset_, &hash);
        }
        if (err == 0) {
            // The header is complete only now: a backup cut short never matches its content.
            header.oldHash = hash.Value();
            text = FormatHeader(header);
            if (::pwrite(fd_.Get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
                err = errno != 0 ? errno : EIO;
            }
        }
        if (err == 0 && ::fsync(fd_.Get()) != 0) {
            err = errno;
        }
        if (err == 0 && unnamed) {
            err = GiveName(folder, prefix);
        }
        if (err != 0) {
            Remove();
        }
        return err;
    }

    // Names the complete unnamed backup, durably, before the file it backs up is touched.
    int GiveName(const std::string& folder, const std::string& prefix) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = UniqueName(folder, prefix) + std::string(kBackupSuffix);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                SyncFolder(folder);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    int CopyBackContent(int fd) const {
        std::vector<char> buffer(std::size_t{1} << 20);
        for (off_t at = 0; at < size_;) {
            const ssize_t got = ::pread(fd_.Get(), buffer.data(), buffer.size(), offset_ + at);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return got < 0 ? errno : EIO;
            }
            // At the offset, not the file's position: the failed rewrite left that anywhere.
            if (const int error = WriteAllAt(fd, buffer.data(), static_cast<std::size_t>(got), at)) {
                return error;
            }
            at += got;
        }
        return 0;
    }

    Fd fd_;
    std::string name_;
    off_t size_ = 0;
    off_t offset_ = 0;
};

// A backup on disk, its header read and checked against its own content.
struct FoundBackup {
    std::string name;
    BackupHeader header;
    std::size_t headerLength = 0;
};

// The backups in `folder` whose header says they back up `device`/`inode`. Any backup name is
// looked at, not only those made for the name `target` has now: a file saved under one of its
// hard links is opened under another.
std::vector<FoundBackup> BackupsIn(const std::string& folder, bool beside, std::uint64_t device,
                                   std::uint64_t inode) {
    std::vector<FoundBackup> found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        // A name made by CreateUniqueFile: a prefix (hidden beside the file), six random
        // characters, the suffix.
        const std::string_view name(entry->d_name);
        if (name.size() > 6 + kBackupSuffix.size() && (!beside || name.front() == '.') &&
            name.substr(name.size() - kBackupSuffix.size()) == kBackupSuffix) {
            names.emplace_back(folder + "/" + std::string(name));
        }
    }
    ::closedir(dir);
    for (std::string& name : names) {
        Fd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
        struct stat st {};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        std::string head(kMaxHeaderBytes, '\0');
        const ssize_t got = ::pread(fd.Get(), head.data(), head.size(), 0);
        if (got <= 0) {
            continue;
        }
        head.resize(static_cast<std::size_t>(got));
        FoundBackup backup;
        const std::optional<BackupHeader> header = ParseHeader(head, backup.headerLength);
        if (header && header->device == device && header->inode == inode) {
            backup.name = std::move(name);
            backup.header = *header;
            found.push_back(std::move(backup));
        }
    }
    return found;
}

std::vector<FoundBackup> BackupsOf(const std::string& target, std::uint64_t device, std::uint64_t inode) {
    std::vector<FoundBackup> found = BackupsIn(ParentFolder(target), true, device, inode);
    if (const std::string state = ExistingStateFolder(); !state.empty()) {
        for (FoundBackup& backup : BackupsIn(state, false, device, inode)) {
            found.push_back(std::move(backup));
        }
    }
    return found;
}

// The old content a backup holds, when all of it is there.
std::optional<std::string> ContentOf(const FoundBackup& backup) {
    try {
        std::string bytes = ReadFileBytes(backup.name);
        if (bytes.size() != backup.headerLength + backup.header.oldSize) {
            return std::nullopt;
        }
        bytes.erase(0, backup.headerLength);
        if (HashOf(bytes) != backup.header.oldHash) {
            return std::nullopt;
        }
        return bytes;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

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
    backup.Create(target, fd.Get(), st, bytes, path);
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
    // Backups that earlier saves, killed half way, left of this file are older than this one.
    RemoveBackupsOf(target, st.st_dev, st.st_ino);
    if (const int err = fd.Close()) {
        FailWrite(err, path);
    }
}

void RemoveBackupsOf(const std::string& target, dev_t device, ino_t inode) {
    for (const FoundBackup& backup : BackupsOf(target, device, inode)) {
        ::unlink(backup.name.c_str());
    }
}

} // namespace korvalen::posix

namespace korvalen {

std::string FindInterruptedSave(const std::string& path) {
    try {
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return {};
        }
        std::string target;
        // The backup is named for the file the links lead to, as the save wrote that one.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved != nullptr) {
            target = resolved;
            std::free(resolved);
        } else {
            target = path;
        }
        std::optional<std::string> now;
        std::uint64_t hash = 0;
        for (const posix::FoundBackup& backup : posix::BackupsOf(target, st.st_dev, st.st_ino)) {
            if (!now) {
                now = ReadFileBytes(path);
                hash = posix::HashOf(*now);
            }
            // A save killed before it touched the file, or after it wrote the whole new content,
            // left nothing cut; nor did one killed while it made the backup, which is then cut itself.
            const bool untouched = now->size() == backup.header.oldSize && hash == backup.header.oldHash;
            const bool finished = now->size() == backup.header.newSize && hash == backup.header.newHash;
            if (!untouched && !finished && posix::ContentOf(backup)) {
                return backup.name;
            }
        }
    } catch (const AppError&) {
        // A file that cannot be read is reported by the Open that follows.
    }
    return {};
}

void RestoreInterruptedSave(const std::string& path, const std::string& backup) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        posix::FailRead(errno, path);
    }
    std::size_t length = 0;
    const std::string bytes = ReadFileBytes(backup);
    const std::optional<posix::BackupHeader> header = posix::ParseHeader(bytes, length);
    if (!header || header->device != static_cast<std::uint64_t>(st.st_dev) ||
        header->inode != static_cast<std::uint64_t>(st.st_ino)) {
        throw AppError(Win1251("\"") + FileNameForMessage(backup) +
                       Win1251("\" - не резервная копия этого файла"));
    }
    const posix::FoundBackup found{backup, *header, length};
    const std::optional<std::string> content = posix::ContentOf(found);
    if (!content) {
        throw AppError(Win1251("Резервная копия \"") + FileNameForMessage(backup) + Win1251("\" неполна"));
    }
    // The save removes every backup of the file it finds once the content is on disk; this one
    // surely goes too.
    WriteFileAtomically(path, *content);
    ::unlink(backup.c_str());
}

} // namespace korvalen
