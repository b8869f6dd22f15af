#pragma once
// The one exact conversion between Windows-1251 bytes and UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

/// Every byte converts: the 127 letters and signs of the code page, ASCII, and the one byte the
/// code page leaves undefined (0x98) as U+0098, so that no byte is ever lost on the way through.
std::string Cp1251ToUtf8(std::string_view cp1251);

/// True when the code point has a byte in Windows-1251.
bool IsCp1251CodePoint(char32_t codePoint);

/// Converts UTF-8 to Windows-1251. Returns nullopt for malformed UTF-8 or for a character the code
/// page cannot hold; `badOffset`, when given, then receives the byte offset of that character.
std::optional<std::string> TryUtf8ToCp1251(std::string_view utf8, std::size_t* badOffset = nullptr);

/// As TryUtf8ToCp1251, but throws AppError naming the character that cannot be held.
std::string Utf8ToCp1251(std::string_view utf8);

/// The program's own texts, written in UTF-8 in the sources, held as Windows-1251 in memory.
/// The result is computed once per call; use for messages and fixed captions.
inline std::string Win1251(std::string_view utf8Literal) {
    return Utf8ToCp1251(utf8Literal);
}

} // namespace korvalen
