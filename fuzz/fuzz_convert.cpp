// The conversions on arbitrary bytes. Text to integer: every accepted text has the value the number
// rules give, every refused text fails with the exact message, every value written in any of the
// accepted forms reads back as itself, and integers written back read the same. Code page: both
// directions agree with the C library's converter, refusals included, and text survives the round trip.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

using namespace korvalen;
using namespace korvalen::fuzz;

namespace {

// Writes `value` in one of the accepted forms, chosen by the bits of `form`: up to three leading
// spaces, "+" or no sign for a value that is not negative, decimal or one of the five hexadecimal
// prefixes, up to three leading zeros, hexadecimal digits in either case.
std::string AcceptedForm(std::int32_t value, unsigned form) {
    static constexpr std::string_view prefixes[] = {"", "$", "x", "X", "0x", "0X", "", "$"};
    const std::string_view prefix = prefixes[(form >> 3) & 7];
    const bool hex = !prefix.empty();
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude, hex ? 16 : 10).ptr;
    std::string text(form & 3, ' ');
    if (value < 0) {
        text += '-';
    } else if (form & 4) {
        text += '+';
    }
    text += prefix;
    text.append((form >> 6) & 3, '0');
    for (const char* p = digits; p != end; ++p) {
        text += (hex && (form & 0x100) != 0 && *p >= 'a') ? static_cast<char>(*p - 'a' + 'A') : *p;
    }
    return text;
}

void CheckCodePage(std::string_view bytes) {
    // Every byte is a character of the code page.
    const std::string utf8 = Cp1251ToUtf8(bytes);
    KORVALEN_FUZZ_CHECK(utf8 == RefCp1251ToUtf8(bytes), "Cp1251ToUtf8 of " + std::string(bytes));
    const auto back = TryUtf8ToCp1251(utf8);
    KORVALEN_FUZZ_CHECK(back && *back == bytes, "round trip of " + std::string(bytes));

    // The same bytes read as UTF-8: either malformed or a character the code page lacks stops it.
    const RefUtf8Result expected = RefUtf8ToCp1251(bytes);
    std::size_t badOffset = ~std::size_t{0};
    const auto got = TryUtf8ToCp1251(bytes, &badOffset);
    KORVALEN_FUZZ_CHECK(got == expected.bytes, "TryUtf8ToCp1251 of " + std::string(bytes));
    if (expected.bytes) {
        KORVALEN_FUZZ_CHECK(Cp1251ToUtf8(*got) == bytes, "round trip of UTF-8 " + std::string(bytes));
        return;
    }
    KORVALEN_FUZZ_CHECK(badOffset == expected.badOffset,
                        "offset " + std::to_string(badOffset) + " of " + std::string(bytes));
    std::string message;
    if (expected.badCodePoint < 0) {
        message = "Неверная последовательность UTF-8 в позиции " + std::to_string(expected.badOffset);
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(expected.badCodePoint));
        message = std::string("Символ ") + name + " нельзя записать в кодировке Windows-1251";
    }
    try {
        Utf8ToCp1251(bytes);
        Fail("Utf8ToCp1251 accepted a refused text", bytes);
    } catch (const AppError& error) {
        KORVALEN_FUZZ_CHECK(SameMessage(error, *RefUtf8ToCp1251(message).bytes), std::string(error.what()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto expected = RefStrToInt(text);
    const auto got = TryStrToInt(text);
    KORVALEN_FUZZ_CHECK(got == expected, "TryStrToInt disagrees with the reference on: " + std::string(text) +
                                             " got " + (got ? std::to_string(*got) : "refused") +
                                             " expected " +
                                             (expected ? std::to_string(*expected) : "refused"));

    try {
        const std::int32_t value = StrToInt(text);
        KORVALEN_FUZZ_CHECK(expected && value == *expected, std::string(text));
    } catch (const ConvertError& error) {
        KORVALEN_FUZZ_CHECK(!expected, "StrToInt refused an accepted text: " + std::string(text));
        KORVALEN_FUZZ_CHECK(SameMessage(error, RefConvertMessage(text)), std::string(error.what()));
    }

    if (expected) {
        const std::string written = IntToStr(*expected);
        KORVALEN_FUZZ_CHECK(written == std::to_string(*expected), written);
        KORVALEN_FUZZ_CHECK(TryStrToInt(written) == expected, written);
    }

    KORVALEN_FUZZ_CHECK(Trim(text) == RefTrim(text), "Trim of " + std::string(text));

    if (size >= 6) {
        std::int32_t value = 0;
        __builtin_memcpy(&value, data, 4);
        const std::string form = AcceptedForm(value, data[4] | (data[5] << 8));
        KORVALEN_FUZZ_CHECK(TryStrToInt(form) == value, form + " should read as " + std::to_string(value));
    }

    CheckCodePage(text);

    // Sums at the edges of the range must be refused, never wrap.
    if (size >= 8) {
        std::int32_t a = 0;
        std::int32_t b = 0;
        __builtin_memcpy(&a, data, 4);
        __builtin_memcpy(&b, data + 4, 4);
        const std::int64_t sum = std::int64_t{a} + b;
        try {
            const std::int32_t result = CheckedAdd(a, b);
            KORVALEN_FUZZ_CHECK(sum >= INT32_MIN && sum <= INT32_MAX && result == sum, std::to_string(sum));
        } catch (const ConvertError& error) {
            KORVALEN_FUZZ_CHECK(sum < INT32_MIN || sum > INT32_MAX, std::to_string(sum));
            KORVALEN_FUZZ_CHECK(SameMessage(error, RefOverflowMessage(a, b)), std::string(error.what()));
        }
    }
    return 0;
}
