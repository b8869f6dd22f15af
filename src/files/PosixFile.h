#pragma once
// Descriptors, names and errors shared by the POSIX read and save; not part of the core's interface.

#include <string>
#include <string_view>
#include <sys/types.h>

#include "files/FileIo.h"
#include "files/PathChecks.h"

namespace korvalen::posix {

// Closes the descriptor on every path out of a function.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    /// Closes the descriptor held and holds `fd` instead.
    void Reset(int fd);
    /// Closes now and returns close's errno, or 0.
    int Close();

private:
    int fd_;
};

/// Writes every byte through `writer`. Returns errno or 0.
int WriteAll(const FileWriter& writer, int fd, std::string_view bytes);

/// The folder that holds `path`: "." for a bare name, "/" for a name in the root.
std::string ParentFolder(const std::string& path);

/// The last part of `path`.
std::string BaseName(const std::string& path);

/// The IoError for errno `err` met while reading `path`. A missing file is "not found" only when
/// the folder it should be in exists; otherwise the name itself is wrong (code 3).
[[noreturn]] void FailRead(int err, const std::string& path);

/// The IoError for errno `err` met while saving `path`; a missing file or folder is a wrong name.
[[noreturn]] void FailWrite(int err, const std::string& path);

/// What a file of `mode` is; a regular file counts as Regular wherever it lies.
PathKind KindOfMode(mode_t mode);

/// Whether `path` (links followed), or the open file `fd`, lies on a file system of a kernel
/// interface (proc, sysfs, debugfs, securityfs, cgroup, tracefs, ...), whose files only look
/// regular: what is read there is made up on the spot, and what is written is a command.
bool OnKernelFileSystem(const std::string& path);
bool OnKernelFileSystem(int fd);

/// Refuses the open file `fd` unless it is a regular file on a real file system (RefuseFile).
void RequireRegularOpenFile(int fd, const std::string& path, FileUse use);

/// Creates a file of a fresh name `prefix` + 6 random characters + `suffix` in `folder`, opened
/// with `flags` | O_CREAT | O_EXCL; returns the descriptor, or -1 with errno set. `name` receives
/// the full name. The prefix is cut so that the name keeps within the usual 255 bytes.
int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     int flags, mode_t mode, std::string& name);

/// `folder` + "/" + a fresh random name starting with `prefix` (not created).
std::string UniqueName(const std::string& folder, const std::string& prefix);

/// Makes a rename or link in `folder` durable; failures are not reported.
void SyncFolder(const std::string& folder);

} // namespace korvalen::posix
