#pragma once
// The folder of recovery copies: one copy for each running program, under a name of its own and
// held with a lock while the program runs, so that two programs never take each other's copy.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Recovery.h"

namespace korvalen {

/// A lock on one copy's name, held on a file beside it. When this goes the lock file is removed
/// and the lock released; it is released all the same when the program ends, however it ends.
class CopyLock {
public:
    CopyLock() = default;
    /// Holds the lock taken on `handle`, the file `name` of the folder `folder` (descriptors; on
    /// Windows HANDLEs).
    CopyLock(std::intptr_t handle, std::intptr_t folder, std::string name)
        : handle_(handle), folder_(folder), name_(std::move(name)) {}
    CopyLock(CopyLock&& other) noexcept { *this = std::move(other); }
    CopyLock& operator=(CopyLock&& other) noexcept;
    ~CopyLock() { Release(); }
    bool Held() const { return handle_ != -1; }
    void Release();

private:
    std::intptr_t handle_ = -1; // -1 is no descriptor, and INVALID_HANDLE_VALUE on Windows
    std::intptr_t folder_ = -1;
    std::string name_;
};

/// A copy left by a program that no longer runs, held locked so that no other program offers it
/// at the same time.
struct LeftCopy {
    std::string name;                // the file's name in the folder
    std::optional<RecoveryCopy> copy; // empty when the file is no copy
    std::string error;               // why not: the copy is damaged, or cannot be read
    bool damaged = false;            // not a copy at all, to be removed
    CopyLock lock;
};

/// The user's own folder of recovery copies and this program's copy in it. The folder must be a
/// folder and no symbolic link (on POSIX systems also the user's, made 0700, and every file in it
/// is opened relative to it, never through a link; on Windows it is held open so that it cannot
/// be moved away while the program runs). The program's copy is written as a new file (0600 on
/// POSIX systems) that replaces it whole. Safe to call from two threads.
class RecoveryFolder {
public:
    /// The folder `path`; nothing is touched before the first call that needs it.
    explicit RecoveryFolder(std::string path);
    /// Releases the program's lock; its copy stays when it was not removed.
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    const std::string& Path() const { return path_; }
    /// The full name of this program's copy ("recovery.<process>.<random>" in the folder; with
    /// Windows' own separators there).
    std::string CopyPath() const;

    /// Replaces this program's copy by `bytes`. AppError when the folder is refused, IoError or
    /// AppError when the copy cannot be written; the copy before stays then.
    void Write(std::string_view bytes);
    /// Removes this program's copy, if there is one.
    void Remove();

    /// The copies of programs that no longer run, newest first, damaged ones last; a copy whose
    /// program runs is not among them. Leftovers of such programs without a copy are cleared.
    /// Empty when the folder is not there or refused.
    std::vector<LeftCopy> FindLeftCopies();
    /// Removes a copy the user declined.
    void Discard(LeftCopy& left);
    /// Makes `left` this program's copy: written from now on, removed by this program.
    void Adopt(LeftCopy&& left);

private:
    /// The folder, opened when it was not yet; -1 when it is not there and `create` is false.
    std::intptr_t OpenFolder(bool create);
    void Lock();

    std::string path_;
    mutable std::mutex mutex_;
    std::intptr_t folder_ = -1; // the folder, opened once (a descriptor; a HANDLE on Windows)
    std::string name_;       // this program's copy in it
    CopyLock lock_;          // held on name_ + ".lock"
};

} // namespace korvalen
