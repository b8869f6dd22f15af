/*
 * Classifies paths by stat, following links, and hands pipes, sockets, devices and kernel files to
 * RefuseFile; missing paths, ordinary files and folders pass.
 */
#include "files/PathChecks.h"

#include <sys/stat.h>

#include "files/PosixFile.h"

namespace korvalen {

PathKind KindOfPath(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        return PathKind::Missing;
    }
    const PathKind kind = posix::KindOfMode(st.st_mode);
    if (kind == PathKind::Regular && posix::OnKernelFileSystem(path)) {
        return PathKind::KernelFile;
    }
    return kind;
}

void RequireRegularFile(const std::string& path, FileUse use) {
    PathKind kind = KindOfPath(path);
    // A new name under a kernel file system cannot be looked up itself, so its parent folder
    // decides.
    if (kind == PathKind::Missing && use == FileUse::Write && !path.empty() &&
        posix::OnKernelFileSystem(posix::ParentFolder(path))) {
        kind = PathKind::KernelFile;
    }
    if (kind != PathKind::Missing && kind != PathKind::Regular && kind != PathKind::Folder) {
        RefuseFile(path, use, kind);
    }
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // Device and inode together identify a file, so two hard links count as the same one.
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace korvalen
