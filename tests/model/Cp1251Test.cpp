/*
 * Checks the conversion between Windows-1251 bytes and UTF-8 in both directions, and the code
 * point test beside it. Accepted input is checked as a round trip over all byte values and against
 * fixed pairs. Refused input is checked through TryUtf8ToCp1251, which yields no value and a byte
 * offset, and through Utf8ToCp1251, which throws AppError for the same text.
 */
#include "model/Cp1251.h"

#include <gtest/gtest.h>

#include "model/Errors.h"

namespace korvalen {
namespace {

TEST(Cp1251Test, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
}

TEST(Cp1251Test, KnownCharacters) {
    const struct {
        const char* cp1251;
        const char* utf8;
    } cases[] = {
        {"A", "A"},         {"\xC0", "А"},      {"\xFF", "я"},
        {"\xA8", "Ё"},      {"\xB8", "ё"},      {"\xB9", "№"},
        {"\x88", "€"},      {"\x80", "Ђ"},      {"\x96", "–"},
        {"\x97", "—"},      {"\xAB\xBB", "«»"}, {"\xA0", "\u00A0"},
        {"\x98", "\u0098"}, {"\xA5\xB4", "Ґґ"}, {"\xCA\xEE\xEC\xE0\xED\xE4\xE0", "Команда"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    }
}

TEST(Cp1251Test, RefusesWhatTheCodePageCannotHoldOrWhatIsNotUtf8) {
    const struct {
        std::string utf8;
        // Counts UTF-8 bytes, not characters: in the U+0099 case x, the two bytes of U+0098 and y
        // come first, which makes 1 + 2 + 1 = 4.
        std::size_t badOffset;
    } cases[] = {
        {"ab\xC3\xA9", 2},       // é is not in the code page
        {"\xF0\x9F\x98\x80", 0}, // an emoji
        {"x\u0098y\u0099", 4},   // U+0099 has no byte, unlike U+0098
        {"a\x80", 1},            // a lone continuation byte
        {"\xC0\xAF", 0},         // overlong form of "/"
        {"\xE0\x80\xAF", 0},     // overlong in three bytes
        {"\xED\xA0\x80", 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0}, // above U+10FFFF
        {"\xD0", 0},             // cut short at the end
        {"\xD0\x41", 0},         // cut short by an ASCII byte
        {"\xFF", 0},
    };
    for (const auto& c : cases) {
        // No case expects 999, so an offset left unset shows up as a mismatch.
        std::size_t bad = 999;
        EXPECT_EQ(TryUtf8ToCp1251(c.utf8, &bad), std::nullopt) << c.utf8;
        EXPECT_EQ(bad, c.badOffset) << c.utf8;
        EXPECT_THROW(Utf8ToCp1251(c.utf8), AppError);
    }
}

TEST(Cp1251Test, RefusalNamesTheCharacterInRussian) {
    try {
        Utf8ToCp1251("ok\xC3\xA9");
        FAIL() << "é accepted";
    } catch (const AppError& e) {
        // The message is in code page bytes, so it is turned into UTF-8 before being searched with
        // UTF-8 literals. C3 A9 decodes to 0xC0 + 0x29 = 0xE9, hence U+00E9.
        const std::string message = Cp1251ToUtf8(e.what());
        EXPECT_NE(message.find("U+00E9"), std::string::npos) << message;
        EXPECT_NE(message.find("Символ"), std::string::npos) << message;
    }
}

TEST(Cp1251Test, IsCp1251CodePoint) {
    EXPECT_TRUE(IsCp1251CodePoint(U'a'));
    EXPECT_TRUE(IsCp1251CodePoint(0));
    EXPECT_TRUE(IsCp1251CodePoint(U'Ж'));
    EXPECT_TRUE(IsCp1251CodePoint(U'™'));
    EXPECT_TRUE(IsCp1251CodePoint(0x98));
    EXPECT_FALSE(IsCp1251CodePoint(0x99));
    EXPECT_FALSE(IsCp1251CodePoint(U'é'));
    EXPECT_FALSE(IsCp1251CodePoint(0x0450)); // ѐ, just past the letters
    EXPECT_FALSE(IsCp1251CodePoint(0x110000));
}

} // namespace
} // namespace korvalen
