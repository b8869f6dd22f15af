/*
 * Checks the texts made for I/O errors: the message and the IoError built from a numeric code, and
 * the form in which a file name appears in a message.
 */
#include "model/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalen {
namespace {

TEST(IoErrorTest, MessagesByCode) {
    const struct {
        int code;
        // Codes without a text of their own fall back to the number, as 105, 27 and 0 show.
        const char* message;
    } cases[] = {{2, "File not found"},
                 {3, "Invalid filename"},
                 {4, "Too many open files"},
                 {5, "File access denied"},
                 {100, "Read beyond end of file"},
                 {101, "Disk full"},
                 {106, "Invalid numeric input"},
                 {105, "I/O error 105"},
                 {27, "I/O error 27"},
                 {0, "I/O error 0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IoErrorMessage(c.code), c.message);
        const IoError error(c.code);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(IoErrorTest, AFileNameIsShownInTheCodePage) {
    // path is UTF-8 and shown is Windows-1251. A valid character that the code page lacks becomes
    // one ?, however many bytes it has, while in malformed input each stray byte gets its own: FF
    // FE becomes two.
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"/tmp/table.txt", "/tmp/table.txt"},
        {"/tmp/\xd1\x87\xd0\xb5\xd0\xbc\xd0\xbf.txt", "/tmp/\xf7\xe5\xec\xef.txt"}, // "чемп"
        {"/tmp/\xe2\x82\xac\xe6\x97\xa5.txt", "/tmp/\x88?.txt"}, // euro sign, then a CJK sign
        {"bad\xff\xfe name", "bad?? name"},
        {"\xd1", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameForMessage(c.path), c.shown) << c.path;
    }
}

} // namespace
} // namespace korvalen
