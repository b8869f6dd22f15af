/*
 * Checks OpenTable, which reads a table file into a store, rebuilds the grid from it and returns
 * the team names. The first test writes a table with WriteTableFile and compares the reopened grid
 * cell by cell with the one the games were recorded in. The others cover a read that fails, after
 * which store and grid must be as before, and an empty file, which must clear a table that was
 * already filled.
 */
#include "tables/TableCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/TableFile.h"
#include "support/TempDir.h"
#include "tables/CrossTable.h"
#include "tables/RecordGame.h"

namespace korvalen {
namespace {

using testing::LiteralFit;
using testing::Measure7;
using testing::Picture;
using testing::RowUtf8;
using testing::Widths;
using Row = std::vector<std::string>;

TEST(OpenTable, SavedTableOpensWithTheSameScoresGoalsAndPoints) {
    testing::TempDir dir;
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    // The blanks around D belong to the name and have to survive the file; only scores lose
    // theirs.
    ApplyTeamList(store, SG, {Win1251("Зенит"), "B", "C", " D "});
    const std::string home = Win1251("на своём");
    const std::string neutral = Win1251("на нейтральном");
    RecordGame(store, SG, {Win1251("Зенит"), "B", home, " 3:1 "});
    // Seen from the other team this score is 03:12: the sides are swapped as text and the leading
    // zero stays.
    RecordGame(store, SG, {"C", Win1251("Зенит"), "-", "12:03"});
    RecordGame(store, SG, {" D ", "C", neutral, "2 :1 "});
    RecordGame(store, SG, {"B", " D ", home, " 4: 0"});
    // A second game of the same pair at the same place. The cell shows the later 1:0 instead of
    // 3:1, but the totals count both: 3 + 3 + 1 = 7 scored, 1 + 12 + 0 = 13 conceded, and two wins
    // make 6 points.
    RecordGame(store, SG, {Win1251("Зенит"), "B", home, " 1:0 "});
    store.TableFileName = dir.File("cup.txt");
    // Takes no path of its own; the store's TableFileName must be set first.
    WriteTableFile(store);

    TeamStore opened;
    StringGrid reopened(Measure7);
    const std::vector<std::string> names = OpenTable(opened, reopened, dir.File("cup.txt"));

    EXPECT_EQ(names, (std::vector<std::string>{Win1251("Зенит"), "B", "C", " D "}));
    EXPECT_EQ(opened.TableFileName, dir.File("cup.txt"));
    EXPECT_EQ(opened.TableFileKind, FileKind::Table);
    ASSERT_EQ(reopened.RowCount(), SG.RowCount());
    ASSERT_EQ(reopened.ColCount(), SG.ColCount());
    EXPECT_EQ(reopened.FixedRows(), 1);
    for (int r = 0; r < SG.RowCount(); ++r) {
        for (int c = 0; c < SG.ColCount(); ++c) {
            // Recording may have written a score with its outer blanks; the rebuild shows it without.
            const bool score = r > 0 && c >= 2 && c < SG.ColCount() - 2;
            const std::string expected = score ? std::string(Trim(SG.Cell(c, r))) : SG.Cell(c, r);
            EXPECT_EQ(reopened.Cell(c, r), expected) << "cell " << c << "," << r;
        }
    }
    EXPECT_EQ(RowUtf8(reopened, 1), (Row{"1", "Зенит", "", "1:0", "03:12", "", "7:13", "6"}));
    EXPECT_EQ(Widths(reopened), LiteralFit(reopened));
}

// The store starts with a game and a file name of its own, so that a change to either, or to the
// grid, would be seen.
TEST(OpenTable, AFailedReadChangesNeitherStoreNorGrid) {
    testing::TempDir dir;
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B"});
    RecordGame(store, SG, {"A", "B", "-", " 1:0 "});
    store.TableFileName = "earlier.txt";
    const TeamStore before = store;
    const auto picture = Picture(SG);

    EXPECT_THROW(OpenTable(store, SG, dir.File("missing.txt")), IoError);
    std::string tooMany;
    // Runs to MaxTeams inclusive, which makes one line more than a table can hold.
    for (int i = 0; i <= MaxTeams; ++i) {
        tooMany += "1|T|||0|0|0|\r\n";
    }
    testing::WriteBytes(dir.File("big.txt"), tooMany);
    EXPECT_THROW(OpenTable(store, SG, dir.File("big.txt")), CapacityError);

    EXPECT_EQ(store.TeamCount, before.TeamCount);
    EXPECT_EQ(store.Teams[0], before.Teams[0]);
    EXPECT_EQ(store.Teams[1], before.Teams[1]);
    EXPECT_EQ(store.TableFileName, "earlier.txt");
    EXPECT_EQ(Picture(SG), picture);
}

// Heading and one blank row remain, so the grid has 2 rows although there is no team. The game
// recorded beforehand gives the rebuild something to clear.
TEST(OpenTable, AnEmptyFileGivesTheEmptyLayout) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("empty.txt"), "");
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B"});
    RecordGame(store, SG, {"A", "B", Win1251("на своём"), " 1:0 "});
    EXPECT_TRUE(OpenTable(store, SG, dir.File("empty.txt")).empty());
    EXPECT_EQ(store.TeamCount, 0);
    EXPECT_EQ(SG.ColCount(), 4);
    EXPECT_EQ(SG.RowCount(), 2);
    EXPECT_EQ(RowUtf8(SG, 0), (Row{"№", "Команда", "М", "О"}));
    // The score and the first team's number and name of the table before are gone.
    EXPECT_EQ(RowUtf8(SG, 1), (Row{"", "", "", ""}));
    EXPECT_EQ(Widths(SG), LiteralFit(SG));
}

} // namespace
} // namespace korvalen
