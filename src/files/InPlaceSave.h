#pragma once
// The in-place save, for files that a new file cannot replace without losing what the user relies
// on, and the backups it leaves when it is killed half way.

#include <string>
#include <string_view>
#include <sys/types.h>

#include "files/FileIo.h"

namespace korvalen::posix {

/// Rewrites the regular file `target` in place through `writer`, so that it keeps its inode, links,
/// owner, group, mode and attributes: its old content goes to a backup first (beside it, or in the
/// user's state folder) and is written back if the rewrite fails; the backup is removed once the
/// new content is on disk. Where neither folder takes the backup, nothing is written and IoError
/// says why for each. Errors name `path`, the name the user chose.
void RewriteInPlace(const std::string& target, std::string_view bytes, const FileWriter& writer,
                    const std::string& path);

/// Removes the backups of the file that was `device`/`inode`, named for `target`, which a save now
/// complete has made old. Failures are not reported: the backups stay, and are never offered for
/// a file they do not match.
void RemoveBackupsOf(const std::string& target, dev_t device, ino_t inode);

} // namespace korvalen::posix
