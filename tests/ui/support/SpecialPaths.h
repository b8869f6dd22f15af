#pragma once
// Paths that are not regular files, for the tests of what a dialog may be given. Each system has
// its own source file, chosen by the build.

#include <memory>
#include <string>

#include "support/TempDir.h"

namespace korvalen::testing {

/// A path in the file system that is not a regular file, alive while the object lives.
class SpecialPath {
public:
    virtual ~SpecialPath() = default;
    virtual const std::string& Path() const = 0;
};

/// Makes in `dir` the named pipe ("fifo") or the listening local socket ("socket") of `kind`; for
/// any other kind (a device such as "/dev/zero") the path `kind` itself when it exists. Null when
/// this system has no such thing in its file system (named pipes and sockets on Windows).
std::unique_ptr<SpecialPath> MakeSpecialPath(const TempDir& dir, const std::string& kind);

/// The error code with which this system says that the disk is full (ENOSPC, ERROR_DISK_FULL).
int DiskFullSystemError();

} // namespace korvalen::testing
