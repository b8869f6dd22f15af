#pragma once
// What a name stands for, asked before a file of the program is read or written there: only a
// regular file on a real file system holds a table, a team list, an export or a tournament.

#include <string>

namespace korvalen {

/// What stands under a name, links followed.
enum class PathKind {
    Missing, // nothing, or a name that cannot be looked up
    Regular, // a plain file on a real file system
    Folder,
    Pipe, // a named pipe (FIFO)
    Socket,
    Device,     // a character or block device, or a name of Windows' device space
    KernelFile, // a file of a kernel interface (proc, sysfs, debugfs, securityfs, cgroup, ...)
};

/// What `path` names. Never throws; an empty name is Missing.
PathKind KindOfPath(const std::string& path);

/// The kind as the messages name it (Windows-1251): "именованный канал", "устройство", "папка",
/// "служебный файл ядра", ...; empty for Missing and Regular.
std::string PathKindText(PathKind kind);

/// Whether a file is to be read from `path` or written to it.
enum class FileUse { Read, Write };

/// Throws RefusedFileError naming `path` unless it is a regular file on a real file system; for
/// Write, a name not taken yet passes when its folder lies on a real file system. The message is
/// "Файл "…" нельзя открыть: это устройство, а не обычный файл" for Read and "В "…" нельзя
/// сохранить: это устройство, а не обычный файл" for Write. A missing file to read, a folder and
/// a name that cannot be looked up pass: the open that follows reports them by the code table.
/// Nothing is opened, so a device is never acted on.
void RequireRegularFile(const std::string& path, FileUse use);

/// The refusal RequireRegularFile throws for `path` of `kind`.
[[noreturn]] void RefuseFile(const std::string& path, FileUse use, PathKind kind);

/// Whether `a` and `b` name one and the same file (the same device and inode; on Windows the same
/// volume and file index), through symbolic and hard links alike. False when either is missing.
bool IsSameFile(const std::string& a, const std::string& b);

} // namespace korvalen
