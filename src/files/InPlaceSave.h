#pragma once
// The in-place save, for files that a new file cannot replace without losing what the user relies on.

#include <string>
#include <string_view>

#include "files/FileIo.h"

namespace korvalen::posix {

/// Rewrites the regular file `target` in place through `writer`, so that it keeps its inode, links,
/// owner, group, mode and attributes: its old content goes to a backup first (beside it, or in the
/// user's state folder) and is written back if the rewrite fails; the backup is removed once the
/// new content is on disk. Errors name `path`, the name the user chose.
void RewriteInPlace(const std::string& target, std::string_view bytes, const FileWriter& writer,
                    const std::string& path);

} // namespace korvalen::posix
