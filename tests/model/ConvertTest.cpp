/*
 * Checks the model's text and number conversions: reading 32-bit integers from text, writing them
 * back as decimal, adding with a range check, and trimming. One parameterised test runs
 * TryStrToInt over two tables, accepted and refused texts, with an empty optional standing for
 * refusal. The StrToInt and CheckedAdd tests go through ConvertError instead and compare its
 * message byte for byte, with Russian text put through Win1251 first because the messages use that
 * code page.
 */
#include "model/Convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {
namespace {

struct IntCase {
    const char* text;
    // std::nullopt means the text must be refused, which keeps a refusal distinct from an accepted
    // 0.
    std::optional<std::int32_t> expected;
};

// Names the case by its text in test listings instead of dumping its bytes.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '\'' << c.text << '\'';
}

class TryStrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(TryStrToIntTest, ReadsOrRefuses) {
    const IntCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.expected) << "text: '" << c.text << "'";
}

// Blanks may stand in front. The sign comes before the hexadecimal prefix, which is $, x or 0x,
// the x in either letter case: -$10 is -(1 * 16) = -16. Leading zeros do not count towards
// overflow, so twenty digits ending in 1 still give 1.
INSTANTIATE_TEST_SUITE_P(
    Accepted, TryStrToIntTest,
    ::testing::Values(IntCase{"0", 0}, IntCase{"7", 7}, IntCase{"007", 7}, IntCase{"-0", 0},
                      IntCase{"+12", 12}, IntCase{"-12", -12}, IntCase{"   42", 42}, IntCase{"  -3", -3},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"00000000000000000001", 1}, IntCase{"$1F", 31}, IntCase{"$ff", 255},
                      IntCase{"x10", 16}, IntCase{"X10", 16}, IntCase{"0x10", 16}, IntCase{"0XaB", 171},
                      IntCase{"-$10", -16}, IntCase{"+0x7FFFFFFF", 2147483647},
                      IntCase{"-$80000000", INT32_MIN}, IntCase{" $0", 0}));

// The range is judged together with the sign: $80000000 is 2147483648, one above the maximum,
// while -$80000000 in the accepted table just fits. $FFFFFFFF is refused rather than wrapped to
// -1. A prefix needs at least one digit after it.
INSTANTIATE_TEST_SUITE_P(
    Refused, TryStrToIntTest,
    ::testing::Values(IntCase{"", std::nullopt}, IntCase{" ", std::nullopt}, IntCase{"   ", std::nullopt},
                      IntCase{"1 ", std::nullopt}, IntCase{" 1 ", std::nullopt}, IntCase{"\t1", std::nullopt},
                      IntCase{"1\t", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
                      IntCase{"- 1", std::nullopt}, IntCase{"+-1", std::nullopt},
                      IntCase{"1.0", std::nullopt}, IntCase{"1e3", std::nullopt},
                      IntCase{"12a", std::nullopt}, IntCase{"$", std::nullopt}, IntCase{"0x", std::nullopt},
                      IntCase{"x", std::nullopt}, IntCase{"$G", std::nullopt}, IntCase{"$-1", std::nullopt},
                      IntCase{"0x 1", std::nullopt}, IntCase{"00x1", std::nullopt},
                      IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"$80000000", std::nullopt},
                      IntCase{"$FFFFFFFF", std::nullopt}, IntCase{"-$80000001", std::nullopt},
                      IntCase{"$100000000", std::nullopt}));

TEST(StrToIntTest, MessageQuotesTheRefusedBytesUnchanged) {
    const struct {
        std::string text;
    } cases[] = {{""}, {" 12 "}, {"abc"}, {Win1251("пять")}, {"'"}};
    for (const auto& c : cases) {
        try {
            StrToInt(c.text);
            // ADD_FAILURE records the miss and lets the loop go on, where FAIL would return from
            // the test.
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
        }
    }
}

TEST(StrToIntTest, ReturnsTheValueItAccepts) {
    EXPECT_EQ(StrToInt("  -$1A"), -26);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
}

TEST(IntToStrTest, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(12), "12");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    // Needs a 64-bit parameter: the low 32 bits of INT64_MIN are all zero, so a narrowed value
    // would print as 0.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(CheckedAddTest, AddsInsideTheRange) {
    EXPECT_EQ(CheckedAdd(2, 3), 5);
    EXPECT_EQ(CheckedAdd(2147483646, 1), 2147483647);
    EXPECT_EQ(CheckedAdd(INT32_MIN, 0), INT32_MIN);
    EXPECT_EQ(CheckedAdd(-2147483647, -1), INT32_MIN);
}

TEST(CheckedAddTest, RefusesASumOutsideTheRangeInRussian) {
    try {
        CheckedAdd(2147483647, 1);
        FAIL() << "overflow accepted";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), Win1251("Сумма 2147483647 и 1 выходит за пределы целого числа"));
    }
    EXPECT_THROW(CheckedAdd(INT32_MIN, -1), ConvertError);
}

TEST(TrimTest, RemovesControlCharactersAndBlanksAtBothEnds) {
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("  "), "");
    // Tab, CR, LF and 0x1F go from the ends, but the blank between a and b stays.
    EXPECT_EQ(Trim(" \t\r\n a b \x1F"), "a b");
    // Bytes above 127 are letters of the code page, never blanks.
    EXPECT_EQ(Trim("\xA0x\xFF"), "\xA0x\xFF");
}

} // namespace
} // namespace korvalen
