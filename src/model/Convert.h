#pragma once
// Text to integer and back, the way every number of the store is read and written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

/// Reads a 32-bit signed integer: optional leading spaces, optional "+" or "-", then decimal digits
/// or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X". Anything else, the empty text,
/// blanks only and trailing blanks included, is refused. The value must fit in 32 signed bits.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

/// As TryStrToInt, but throws ConvertError "'%s' is not a valid integer value" with the refused bytes.
std::int32_t StrToInt(std::string_view text);

/// Plain decimal text: "-" for negatives, no leading zeros.
std::string IntToStr(std::int64_t value);

/// `a + b`, or ConvertError (in Russian) when the sum leaves the 32-bit signed range.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);

/// Removes leading and trailing characters of code 32 and below. Inline: the derivation of a
/// season's table trims every mirrored score.
inline std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace korvalen
