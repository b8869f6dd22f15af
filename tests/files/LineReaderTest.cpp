#include "files/LineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {
namespace {

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, Lines) {
    EXPECT_EQ(SplitLines(GetParam().bytes), GetParam().lines);
}

// The views of the lines are the same lines, held as long as the bytes and the copies are, and a
// limit keeps the first lines. Split in pieces, each line falls into one piece, whatever the order
// the pieces are split in, and a byte 26 that begins a line ends the file in whichever piece it is.
TEST_P(SplitLinesTest, ViewsSplitInPiecesAreTheSameLines) {
    const std::string& bytes = GetParam().bytes;
    const std::vector<std::string>& lines = GetParam().lines;
    const PieceRunner backwards = [](int count, const std::function<void(int)>& split) {
        for (int i = count - 1; i >= 0; --i) {
            split(i);
        }
    };
    for (int pieces = 1; pieces <= static_cast<int>(bytes.size()) + 2; ++pieces) {
        for (std::size_t limit = 0; limit <= lines.size() + 1; ++limit) {
            SCOPED_TRACE(std::to_string(pieces) + " pieces, limit " + std::to_string(limit));
            std::deque<std::string> copies;
            const std::vector<std::string_view> views =
                LineViewsInPieces(bytes, limit, copies, pieces, backwards);
            const auto kept = static_cast<std::ptrdiff_t>(std::min(limit, lines.size()));
            EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()),
                      std::vector<std::string>(lines.begin(), lines.begin() + kept));
        }
    }
}

const SplitCase kSplitCases[] = {
    {"Empty", "", {}},
    {"CrLfAfterEveryLine", "A\r\nB\r\n", {"A", "B"}},
    {"LastLineWithoutLineEnd", "A\r\nB", {"A", "B"}},
    {"LfOnly", "A\nB\n", {"A", "B"}},
    {"EmptyLineInTheMiddle", "A\r\n\r\nB\r\n", {"A", "", "B"}},
    {"EmptyLineAtTheEnd", "A\r\n\r\n", {"A", ""}},
    {"OnlyALineEnd", "\r\n", {""}},
    {"LoneCrDropped", "A\rB\r\n", {"AB"}},
    {"LoneCrInTwoLines", "A\rB\nC\rD\n", {"AB", "CD"}},
    {"LoneCrAtTheEnd", "A\r", {"A"}},
    {"CrCrLf", "A\r\r\nB", {"A", "B"}},
    {"OnlyLoneCr", "\r", {""}},
    {"Ctrl-ZAtTheStartEndsTheFile",
     "A\r\n\x1A"
     "B\r\nC\r\n",
     {"A"}},
    {"Ctrl-ZFirstByte",
     "\x1A"
     "A\r\n",
     {}},
    {"Ctrl-ZInsideEndsTheLine",
     "AB\x1A"
     "CD\r\nE\r\n",
     {"AB", "E"}},
    {"Ctrl-ZInsideLastLine",
     "A\x1A"
     "B",
     {"A"}},
    {"Ctrl-ZAfterLoneCrIsInside",
     "\r\x1A"
     "A\nB",
     {"", "B"}},
    {"Ctrl-ZOnEmptyLineAfterEmptyLine",
     "\n\x1A"
     "\n",
     {""}},
    {"SkippedRestHoldsLoneCr", "A\x1A\rB\nC", {"A", "C"}},
    {"SeparatorsKept", "|\\!\r\n", {"|\\!"}},
    {"BlanksKept", "  A  \r\n", {"  A  "}},
    {"HighBytesKept", "\xCA\xEE\r\n\xFF\n", {"\xCA\xEE", "\xFF"}},
    {"NulKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
};

INSTANTIATE_TEST_SUITE_P(Rules, SplitLinesTest, ::testing::ValuesIn(kSplitCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

TEST(SplitLinesLong, LineOfMegabytesComesBackWhole) {
    const std::string big(3'000'000, 'x');
    const auto lines = SplitLines(big + "\r\n" + big);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], big);
    EXPECT_EQ(lines[1], big);
}

} // namespace
} // namespace korvalen
