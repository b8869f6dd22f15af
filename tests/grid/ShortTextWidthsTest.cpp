#include "grid/ShortTextWidths.h"
#include "grid/StoredCell.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// Texts of every length from 1 to 7, including zero bytes and bytes above 127, which a key made
// of the raw bytes must still tell apart.
std::vector<std::string> ManyShortTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 6000; ++i) {
        std::string text = std::to_string(i * 7919 % 100000);
        text.resize(1 + i % 7, static_cast<char>(i % 3 == 0 ? '\0' : '\xE0' + i % 5));
        texts.push_back(text);
    }
    texts.push_back(std::string("a\0", 2));
    texts.push_back("a");
    return texts;
}

TEST(ShortTextWidths, FindsEveryInsertedTextAfterGrowing) {
    const std::vector<std::string> texts = ManyShortTexts();
    ShortTextWidths widths;
    std::map<std::string, int> expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!expected.count(texts[i])) {
            widths.Insert(texts[i], static_cast<int>(i));
            expected[texts[i]] = static_cast<int>(i);
        }
    }
    EXPECT_EQ(widths.Size(), expected.size());
    for (const auto& [text, width] : expected) {
        const int* found = widths.Find(text);
        ASSERT_NE(found, nullptr) << text.size();
        EXPECT_EQ(*found, width);
    }
    EXPECT_EQ(widths.Find("zzzzzzz"), nullptr);
    EXPECT_EQ(widths.Find(std::string("a\0\0", 3)), nullptr);
    widths.Clear();
    EXPECT_EQ(widths.Find("a"), nullptr);
}

// A cell keeps a text of up to eight bytes inside itself, packed as the keys are.
TEST(ShortTextWidths, AStoredCellGivesBackEveryShortTextByteForByte) {
    std::vector<std::string> texts = ManyShortTexts();
    texts.push_back("");
    texts.push_back("12345678");
    texts.push_back(std::string("\0\xFF\0\xFF\0\xFF\0\xFF", 8));
    texts.push_back("123456789"); // kept outside the cell
    for (const std::string& text : texts) {
        const StoredCell cell(17, 5, text);
        EXPECT_EQ(cell.Text(), text) << text.size();
        EXPECT_EQ(cell.Col(), 17);
    }
}

TEST(ShortTextWidths, OnlyNonEmptyTextsOfUpToSevenBytesFit) {
    EXPECT_FALSE(ShortTextWidths::Fits(""));
    EXPECT_TRUE(ShortTextWidths::Fits("1"));
    EXPECT_TRUE(ShortTextWidths::Fits("123:456"));
    EXPECT_FALSE(ShortTextWidths::Fits("1234:567"));
}

} // namespace
} // namespace korvalen
