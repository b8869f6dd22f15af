// Text to integer on arbitrary bytes: every accepted text has the value the number rules give,
// every refused text fails with the exact message, and integers written back read the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "model/Convert.h"
#include "model/Errors.h"

using namespace korvalen;
using namespace korvalen::fuzz;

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
