/*
 * Reads 32-bit signed integers from text, writes integers as text, and adds two with a range
 * check. A single scanner decides what counts as a number; the throwing variant wraps it and turns
 * a refusal into ConvertError. Values are built and summed in 64 bits and narrowed only after a
 * range test, so signed overflow cannot occur on the way.
 */
#include "model/Convert.h"

#include <limits>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // A lone "0" matches neither prefix and is read as decimal. A bare "$" or "0x" uses up the
    // text here and is refused by the check below for lack of digits.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // One past the largest magnitude, so that the accumulator can never overflow.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit =
            base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    // The magnitude 2147483648 fits only as a negative: "-2147483648" and "-$80000000" pass,
    // "2147483648" does not. Hexadecimal is a magnitude too, not a bit pattern, so "$FFFFFFFF" is
    // refused above instead of giving -1.
    if (!negative && magnitude == limit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(std::string_view text) {
    if (auto value = TryStrToInt(text)) {
        return *value;
    }
    std::string message = "'";
    message.append(text);
    message += "' is not a valid integer value";
    throw ConvertError(message);
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    // Widening `a` first makes the addition 64-bit: 2147483647 + 1 gives 2147483648, which the
    // test below can see and refuse.
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max()) {
        throw ConvertError(Win1251("Сумма ") + IntToStr(a) + Win1251(" и ") + IntToStr(b) +
                           Win1251(" выходит за пределы целого числа"));
    }
    return static_cast<std::int32_t>(sum);
}

} // namespace korvalen
