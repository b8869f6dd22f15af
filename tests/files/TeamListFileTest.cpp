/*
 * Checks the team list format, one name to a line with CR LF after each when written. Raw bytes
 * are parsed first, then a list is saved and read back, and last come lists that must be refused
 * while the earlier file stays. The refusals mirror the parsing rules: a name that reading would
 * change is not written.
 */
#include "files/TeamListFile.h"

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
    // A last line without a line end still counts, and an empty line is an empty name, so "\r\n"
    // gives one name and "" gives none. Byte 26 drops the rest of its line, or ends the list when
    // it starts one.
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
    EXPECT_THROW(WriteTeamListFile(name, std::vector<std::string>(MaxTeams + 1, "T")), CapacityError);
    EXPECT_EQ(ReadBytes(name), "old\r\n");

    // "Spartak\n" would come back as "Spartak" and an empty name, "A\x1aB" as "A", "A\rB" as "AB".
    const struct {
        std::string name;
        int code;
    } cases[] = {{"Spartak\n", 10},
                 {"A\x1a"
                  "B",
                  26},
                 {"A\rB", 13},
                 {"\r\n", 13}};
    // The bad name stands between two good ones. "\r\n" holds two bad characters, and the message
    // gives the first, 13.
    for (const auto& c : cases) {
        try {
            WriteTeamListFile(name, {"Dinamo", c.name, "Zenit"});
            ADD_FAILURE() << "saved " << c.name;
        } catch (const AppError& e) {
            EXPECT_EQ(e.what(), Win1251("Список команд нельзя сохранить: в названии \"") + c.name +
                                    Win1251("\" есть символ с кодом ") + std::to_string(c.code) +
                                    Win1251(", который разрушил бы файл списка"));
        }
        EXPECT_EQ(ReadBytes(name), "old\r\n");
    }
    // Without a file name the missing name is the error, as for the table.
    EXPECT_THROW(WriteTeamListFile("", {"A\nB"}), IoError);
}

} // namespace
} // namespace korvalen
