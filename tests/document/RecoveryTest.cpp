#include "document/Recovery.h"

#include <gtest/gtest.h>

#include <string>

#include "document/Tournament.h"
#include "files/TableFile.h"
#include "model/Errors.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::WriteBytes;

const std::string TwoTeams = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                             "2|South||1|2|0|\r\n";

TEST(RecoveryFileTest, ComesBackAsItWasWritten) {
    struct Case {
        std::string fileName;
        FileKind kind;
        std::string table;
    };
    const Case cases[] = {
        {"", FileKind::None, ""},
        {"/home/u/cup.txt", FileKind::Table, TwoTeams},
        // A name may hold line ends; the table's bytes are kept to the last one.
        {"/tmp/odd\nname\n", FileKind::TeamList, TwoTeams + "\n\x1a"},
    };
    for (const Case& c : cases) {
        const RecoveryCopy copy{c.fileName, c.kind, 1766498400, c.table};
        const RecoveryCopy back = ParseRecoveryFile(FormatRecoveryFile(copy));
        EXPECT_EQ(back.fileName, c.fileName);
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.writtenAt, 1766498400);
        EXPECT_EQ(back.table, c.table);
    }
}

TEST(RecoveryFileTest, RefusesWhatIsNotACopy) {
    const std::string good = FormatRecoveryFile(RecoveryCopy{"/a.txt", FileKind::Table, 5, TwoTeams});
    const std::string bad[] = {
        "",
        TwoTeams,                                  // a table file
        good.substr(0, 25),                        // cut in the header
        "KORVALEN RECOVERY 1\n7\n5\n6\n/a.txt\n",  // unknown kind
        "KORVALEN RECOVERY 1\n1\n5\n60\n/a.txt\n", // name longer than the file
        "KORVALEN RECOVERY 1\n1\n-5\n6\n/a.txt\n", // not a number
        "KORVALEN RECOVERY 1\n1\n5\n5\n/a.txt\n",  // name without its line end
        // A time beyond the year 9999: no date to show.
        "KORVALEN RECOVERY 1\n1\n12345678901234567\n6\n/a.txt\n",
        "KORVALEN RECOVERY 1\n1\n253402300800\n6\n/a.txt\n",
    };
    for (const std::string& bytes : bad) {
        EXPECT_THROW(ParseRecoveryFile(bytes), AppError) << bytes;
    }
    EXPECT_EQ(ParseRecoveryFile("KORVALEN RECOVERY 1\n1\n253402300799\n6\n/a.txt\n").writtenAt,
              LatestRecoveryTime);
}

TEST(TournamentRestoreTest, TakesTheTableAsModifiedWithItsName) {
    Tournament doc;
    doc.Restore(TwoTeams, "/home/u/cup.txt", FileKind::Table);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GameEntryEnabled());
    EXPECT_EQ(doc.FileName(), "/home/u/cup.txt");
    EXPECT_TRUE(doc.HasTableFile());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(FormatTableFile(doc.Store().Teams.data(), doc.Store().TeamCount), TwoTeams);
    // The cross table as Open builds it from the same bytes.
    testing::TempDir dir;
    WriteBytes(dir.File("cup.txt"), TwoTeams);
    Tournament opened;
    opened.Open(dir.File("cup.txt"));
    ASSERT_EQ(doc.SG().ColCount(), opened.SG().ColCount());
    for (int r = 0; r < opened.SG().RowCount(); ++r) {
        for (int c = 0; c < opened.SG().ColCount(); ++c) {
            EXPECT_EQ(doc.SG().Cell(c, r), opened.SG().Cell(c, r)) << c << "," << r;
        }
    }
    EXPECT_EQ(doc.SG().Cell(1, 1), "North");

    // A copy of a team list's tournament keeps its kind, so Save still asks for a table name.
    Tournament list;
    list.Restore(TwoTeams, "/home/u/names.txt", FileKind::TeamList);
    EXPECT_TRUE(list.SaveNeedsName());
}

TEST(TournamentRestoreTest, ABadTableChangesNothing) {
    Tournament doc;
    doc.ApplyTeamList({"A", "B"});
    const std::string before = FormatTableFile(doc.Store().Teams.data(), doc.Store().TeamCount);
    const std::string tooMany(std::size_t(MaxTeams + 1) * 2, '\n');
    EXPECT_THROW(doc.Restore(tooMany, "/x.txt", FileKind::Table), AppError);
    EXPECT_EQ(FormatTableFile(doc.Store().Teams.data(), doc.Store().TeamCount), before);
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_EQ(doc.SG().ColCount(), 6);
}

} // namespace
} // namespace korvalen
