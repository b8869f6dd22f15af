#pragma once
// Slow, obviously-correct references and checks shared by the fuzz targets. The references are
// written from the file and number rules alone, without the core's code, so that a disagreement
// points at one of the two.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/TeamStore.h"

namespace korvalen::fuzz {

/// Prints what went wrong, with the bytes involved made readable, and aborts (libFuzzer saves the input).
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

#define KORVALEN_FUZZ_CHECK(condition, detail)                                                               \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::korvalen::fuzz::Fail(#condition, (detail));                                                    \
    } while (false)

/// Bytes as C-escaped text, for failure reports.
std::string Printable(std::string_view bytes);

/// Text to integer: leading spaces, a sign, decimal digits or "$", "x", "X", "0x", "0X" and hex digits;
/// the value must fit into 32 signed bits. Parsed by grammar and std::from_chars, not digit by digit.
std::optional<std::int32_t> RefStrToInt(std::string_view text);

/// The message of a refused number text.
std::string RefConvertMessage(std::string_view text);

/// Windows-1251 to UTF-8 by the C library's converter (iconv), with 0x98 kept as U+0098.
std::string RefCp1251ToUtf8(std::string_view cp1251);

/// UTF-8 to Windows-1251: the C library decodes the UTF-8, the code page is the one the C library
/// gives. On refusal `bytes` is empty and `badOffset` is the offset of the first character that is
/// malformed (`badCodePoint` -1) or has no byte (`badCodePoint` that character).
struct RefUtf8Result {
    std::optional<std::string> bytes;
    std::size_t badOffset = 0;
    long badCodePoint = 0;
};
RefUtf8Result RefUtf8ToCp1251(std::string_view utf8);

/// The entries of a game history as (opponent name, score text without outer blanks) pairs.
std::vector<std::pair<std::string, std::string>> RefDecode(std::string_view history);

/// Drops leading and trailing bytes of code 32 and below (bytes compared unsigned).
std::string_view RefTrim(std::string_view text);

/// The lines of a text file by the reading rules: LF or CR LF end a line, a lone CR is dropped, a
/// final line needs no end, byte 26 ends the file at the start of a line and ends the line's text
/// elsewhere.
std::vector<std::string> RefSplitLines(std::string_view bytes);

/// Cuts one table file line at "|" into the six fields.
kom RefParseTableLine(std::string_view line);

/// True when the text can travel through a table file field unchanged.
bool IsCleanField(std::string_view text);
bool IsCleanRecord(const kom& team);

/// True when the error's what() shows `expected`. what() is a C string, so a message carrying a
/// byte 0 (a refused text from a hand-edited file) is compared up to that byte.
bool SameMessage(const std::exception& error, std::string_view expected);

/// The user's messages for too many teams, a sum outside the 32-bit range and a name no team has.
/// The readers stop at the first line too many, so a file's message always names MaxTeams + 1.
std::string RefCapacityMessage(std::size_t count);
std::string RefOverflowMessage(std::int64_t a, std::int64_t b);
std::string RefUnknownTeamMessage(std::string_view name);

} // namespace korvalen::fuzz
