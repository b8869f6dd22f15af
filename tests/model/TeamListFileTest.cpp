/*
 * Checks the team list format, one Windows-1251 name per line, by parsing raw bytes, by writing a
 * list and reading it back, and by refusing an oversized list.
 */
#include "model/TeamListFile.h"

#include <gtest/gtest.h>

#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(ParseTeamListTest, Names) {
    // Carriage returns are dropped even inside a name, and a last line without a line end still
    // counts. In the last case byte 0x1A cuts off the rest of its line, yet B on the next line is
    // read; where it opens a line, no name is added.
    const struct {
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\r\nB", {"A", "B"}},
        {"A\nB\n", {"A", "B"}},
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"A\rB\r\n", {"AB"}},
        {"", {}},
        {"\r\n", {""}},
        {" A | B \\!\r\n", {" A | B \\!"}},
        {"A\x1A"
         "junk\r\nB\r\n\x1A"
         "C\r\n",
         {"A", "B"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTeamList(c.bytes), c.names) << c.bytes;
    }
}

TEST(TeamListFileTest, SavedListReadsBackTheSameNames) {
    TempDir dir;
    const std::vector<std::string> names = {Win1251("Зенит"), "", " spaced ", "a|b", "x\\y!z"};
    WriteTeamListFile(dir.File("list.txt"), names);
    EXPECT_EQ(ReadBytes(dir.File("list.txt")), Win1251("Зенит") + "\r\n\r\n spaced \r\na|b\r\nx\\y!z\r\n");
    EXPECT_EQ(ReadTeamListFile(dir.File("list.txt")), names);

    WriteTeamListFile(dir.File("none.txt"), {});
    EXPECT_EQ(ReadBytes(dir.File("none.txt")), "");
}

TEST(TeamListFileTest, AListThatCouldNotBeReadBackIsNotWritten) {
    TempDir dir;
    const std::string name = dir.File("list.txt");
    WriteBytes(name, "old\r\n");
    // One name above MaxTeams must be refused with the old file still intact.
    EXPECT_THROW(WriteTeamListFile(name, std::vector<std::string>(MaxTeams + 1, "T")), CapacityError);
    EXPECT_EQ(ReadBytes(name), "old\r\n");
}

} // namespace
} // namespace korvalen
