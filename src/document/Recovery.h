#pragma once
// The recovery copy: the whole table as its file holds it, with the file it belongs to, so that a
// crash loses nothing that was on screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "document/Tournament.h"

namespace korvalen {

/// One recovery copy.
struct RecoveryCopy {
    std::string fileName;           // the tournament's file, empty when none was chosen
    FileKind kind = FileKind::None; // what that file is
    std::int64_t writtenAt = 0;     // seconds since 1970 UTC
    std::string table;              // the bytes of the table file
};

/// The latest time a copy can hold: 31.12.9999 23:59:59 UTC.
inline constexpr std::int64_t LatestRecoveryTime = 253402300799;

/// The bytes of the copy's file: a header line, the kind, the time, the length of the name, the
/// name, then the table file's bytes unchanged.
std::string FormatRecoveryFile(const RecoveryCopy& copy);
/// The copy of a recovery file's bytes; AppError (saying the copy is damaged and removed) when
/// they are not one, a time after LatestRecoveryTime included.
RecoveryCopy ParseRecoveryFile(std::string_view bytes);

} // namespace korvalen
