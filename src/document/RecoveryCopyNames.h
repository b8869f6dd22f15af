#pragma once
// The names of the files in the recovery copies' folder and the order left copies are offered in:
// the same on every system, whatever keeps the copies and their locks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/RecoveryFolder.h"

namespace korvalen::recovery {

inline constexpr std::string_view LockSuffix = ".lock";
inline constexpr std::string_view TemporarySuffix = ".tmp";

inline std::string Suffixed(const std::string& name, std::string_view suffix) {
    return name + std::string(suffix);
}

/// A copy's name: "recovery" (the one copy of earlier versions) or "recovery.<process>.<hex>".
bool IsCopyName(std::string_view name);

/// The copy a file of the folder belongs to: itself, or the copy of its lock or temporary file;
/// nullopt for a file that is none of the copies'.
std::optional<std::string> CopyOf(std::string_view file);

/// A fresh name for the copy of the program with the process number `process`.
std::string NewCopyName(unsigned long process);

/// Fills `left` from the bytes of its file, or `readError` when they could not be read: a copy,
/// or a damaged one to be removed. False when there is nothing to say (no such file).
bool TakeCopyBytes(LeftCopy& left, const std::optional<std::string>& bytes, const std::string& readError);

/// Newest copy first; damaged and unreadable ones after every copy.
void SortLeftCopies(std::vector<LeftCopy>& left);

} // namespace korvalen::recovery
