/*
 * Checks how a tournament moves between memory, its grids and its files. The first tests call
 * OpenTable directly on a TeamStore and a StringGrid and compare the rebuilt table with the
 * recorded one; the later ones drive Tournament itself. Many of those start from Played, which
 * leaves a saved file behind a newer unsaved game and then collects the notifications, and some
 * freeze the visible state with SeenOf to compare it after a command. Each test builds its own
 * objects and, where it needs files, its own temporary folder, so the tests do not depend on their
 * order.
 */
#include "document/Tournament.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/TableFile.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/FailingWriter.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"
#include "tables/CrossTable.h"
#include "tables/RecordGame.h"

namespace korvalen {
namespace {

using testing::GridPicture;
using testing::LiteralFit;
using testing::Measure7;
using testing::Picture;
using testing::ReadBytes;
using testing::RowUtf8;
using testing::TempDir;
using testing::Widths;
using testing::WriteBytes;
using Row = std::vector<std::string>;

TEST(OpenTable, SavedTableOpensWithTheSameScoresGoalsAndPoints) {
    testing::TempDir dir;
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {Win1251("Зенит"), "B", "C", " D "});
    // The index is given the store's slots and TeamCount, so it has to be built after the list is
    // applied; built earlier it would not cover these four teams.
    const NameIndex index(store.Teams.data(), store.TeamCount);
    const std::string home = Win1251("на своём");
    const std::string neutral = Win1251("на нейтральном");
    RecordGame(store, SG, index, {Win1251("Зенит"), "B", home, " 3:1 "});
    RecordGame(store, SG, index, {"C", Win1251("Зенит"), "-", "12:03"});
    RecordGame(store, SG, index, {" D ", "C", neutral, "2 :1 "});
    RecordGame(store, SG, index, {"B", " D ", home, " 4: 0"});
    // Repeats the first pairing on the same field: the new score takes over the cell, while goals
    // and points keep adding up. For Зенит the three games give 3+3+1=7 goals scored, 1+12+0=13
    // conceded, and two wins at 3 points make 6.
    RecordGame(store, SG, index, {Win1251("Зенит"), "B", home, " 1:0 "});
    WriteTableFile(store, dir.File("cup.txt"));

    TeamStore opened;
    StringGrid reopened(Measure7);
    const NameIndex openedIndex = OpenTable(opened, reopened, dir.File("cup.txt"));

    ASSERT_EQ(opened.TeamCount, 4);
    EXPECT_EQ(openedIndex.Count(), 4);
    // Slots count from zero and outer blanks belong to a name, so the fourth team is found under "
    // D " at 3.
    EXPECT_EQ(openedIndex.Last(" D "), 3);
    std::vector<std::string> names;
    for (int i = 0; i < opened.TeamCount; ++i) {
        names.push_back(opened.Teams[i].nazv);
    }
    EXPECT_EQ(names, (std::vector<std::string>{Win1251("Зенит"), "B", "C", " D "}));
    ASSERT_EQ(reopened.RowCount(), SG.RowCount());
    ASSERT_EQ(reopened.ColCount(), SG.ColCount());
    EXPECT_EQ(reopened.FixedRows(), 1);
    // Columns 0 and 1 hold number and name, the last two goals and points, and those between one
    // opponent each. Four teams give 8 columns, so scores sit in 2 to 5. Only these are trimmed,
    // because the name " D " must come back with its blanks.
    for (int r = 0; r < SG.RowCount(); ++r) {
        for (int c = 0; c < SG.ColCount(); ++c) {
            // Recording may have written a score with its outer blanks; the rebuild shows it without.
            const bool score = r > 0 && c >= 2 && c < SG.ColCount() - 2;
            const std::string expected(score ? Trim(SG.Cell(c, r)) : SG.Cell(c, r));
            EXPECT_EQ(reopened.Cell(c, r), expected) << "cell " << c << "," << r;
        }
    }
    // Column 4 faces C, who won "12:03"; the loser's row shows the same game turned round as
    // "03:12".
    EXPECT_EQ(RowUtf8(reopened, 1), (Row{"1", "Зенит", "", "1:0", "03:12", "", "7:13", "6"}));
    EXPECT_EQ(Widths(reopened), LiteralFit(reopened));
}

TEST(OpenTable, AFailedReadChangesNeitherStoreNorGrid) {
    testing::TempDir dir;
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B"});
    const NameIndex index(store.Teams.data(), store.TeamCount);
    RecordGame(store, SG, index, {"A", "B", "-", " 1:0 "});
    // The copy and the picture are taken before the failures, so they cannot change along with the
    // objects under test.
    const TeamStore before = store;
    const auto picture = Picture(SG);

    EXPECT_THROW(OpenTable(store, SG, dir.File("missing.txt")), IoError);
    std::string tooMany;
    // The bound is inclusive: the file gets MaxTeams + 1 lines, one more than the table can hold.
    for (int i = 0; i <= MaxTeams; ++i) {
        tooMany += "1|T|||0|0|0|\r\n";
    }
    testing::WriteBytes(dir.File("big.txt"), tooMany);
    EXPECT_THROW(OpenTable(store, SG, dir.File("big.txt")), CapacityError);

    EXPECT_EQ(store.TeamCount, before.TeamCount);
    EXPECT_EQ(store.Teams[0], before.Teams[0]);
    EXPECT_EQ(store.Teams[1], before.Teams[1]);
    EXPECT_EQ(Picture(SG), picture);
}

TEST(OpenTable, AnEmptyFileGivesTheEmptyLayout) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("empty.txt"), "");
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B"});
    const NameIndex index(store.Teams.data(), store.TeamCount);
    // Fills row 1 first, so that the checks below can tell a cleared grid from one that never held
    // a game.
    RecordGame(store, SG, index, {"A", "B", Win1251("на своём"), " 1:0 "});
    EXPECT_EQ(OpenTable(store, SG, dir.File("empty.txt")).Count(), 0);
    EXPECT_EQ(store.TeamCount, 0);
    EXPECT_EQ(SG.ColCount(), 4);
    EXPECT_EQ(SG.RowCount(), 2);
    EXPECT_EQ(RowUtf8(SG, 0), (Row{"№", "Команда", "М", "О"}));
    // The score and the first team's number and name of the table before are gone.
    EXPECT_EQ(RowUtf8(SG, 1), (Row{"", "", "", ""}));
    EXPECT_EQ(Widths(SG), LiteralFit(SG));
}

// Everything of a tournament a window or a file can show.
struct Seen {
    std::vector<kom> teams;
    GridPicture sg;
    GridPicture sg2;
    std::string label6;
    std::string fileName;
    FileKind kind;
    bool modified;

    // Compares member by member, so a field added here takes part in each comparison without
    // further code, provided its type has an == of its own.
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Copies only the slots below TeamCount, so leftovers of a longer earlier list do not count as a
// difference. GameEntryEnabled is not part of the result, which is why the test of failing
// commands can compare whole values although a failed Open enables the entry.
Seen SeenOf(const Tournament& t) {
    const TeamStore& store = t.Store();
    return {std::vector<kom>(store.Teams.begin(), store.Teams.begin() + store.TeamCount),
            Picture(t.SG()),
            Picture(t.SG2()),
            t.Label6(),
            t.FileName(),
            t.Kind(),
            t.IsModified()};
}

// A tournament of three teams with a home and a neutral game, saved to cup.txt and then changed.
struct Played {
    TempDir dir;
    Tournament t;
    std::vector<TournamentChange> heard;

    // The order sets up what the tests rely on. Saving between the two games leaves cup.txt with
    // the first one only and the tournament modified. Subscribing last keeps heard empty until a
    // test acts. The callback holds this, so a Played has to stay where it was built and must not
    // be copied or moved.
    Played() {
        t.SG().SetMeasure(Measure7);
        t.SG2().SetMeasure(Measure7);
        t.ApplyTeamList({"A", "B", "C"});
        t.RecordGame({"A", "B", FieldHomeText(), " 3:1 "});
        t.SaveAs(dir.File("cup.txt"));
        t.RecordGame({"C", "A", FieldNeutralText(), " 2:0 "});
        t.ShowStandings();
        t.Subscribe([this](TournamentChange change) { heard.push_back(change); });
    }
};

TEST(TournamentTest, StartsEmptyUnnamedUnmodifiedWithTheGameEntryDisabled) {
    Tournament t;
    EXPECT_EQ(t.Store().TeamCount, 0);
    EXPECT_EQ(t.SG().ColCount(), 4);
    EXPECT_EQ(t.SG2().RowCount(), 2);
    EXPECT_EQ(t.FileName(), "");
    EXPECT_EQ(t.Kind(), FileKind::None);
    EXPECT_FALSE(t.IsModified());
    EXPECT_FALSE(t.GameEntryEnabled());
    // Having no file at all does not count as needing a name: the answer is true only once the
    // current file is of the other kind. A Save without a name ends in IoError 105 instead.
    EXPECT_FALSE(t.SaveNeedsName());
    EXPECT_FALSE(t.HasTableFile());
}

TEST(TournamentTest, EveryChangeMarksItModifiedAndOpenSaveAndSaveAsClearIt) {
    Played p;
    EXPECT_TRUE(p.t.IsModified());
    p.t.Save();
    EXPECT_FALSE(p.t.IsModified());
    // Save keeps the file name, so the turn of the modified state is the one message; an extra
    // FileChanged would fail here.
    EXPECT_EQ(p.heard, std::vector<TournamentChange>{TournamentChange::ModifiedChanged});

    p.t.ShowStandings();
    EXPECT_FALSE(p.t.IsModified()) << "the standings change nothing of the tournament";
    p.t.RecordGame({"B", "C", FieldAwayText(), " 1:0 "});
    EXPECT_TRUE(p.t.IsModified());
    p.t.Open(p.dir.File("cup.txt"));
    EXPECT_FALSE(p.t.IsModified());
    p.t.ApplyTeamList({"X"});
    EXPECT_TRUE(p.t.IsModified());
    p.t.SaveAs(p.dir.File("other.txt"));
    EXPECT_FALSE(p.t.IsModified());
    // The SaveAs just above cleared the modified state, so the list's Open has to set it again by
    // itself, unlike Open of a table, which clears it.
    WriteBytes(p.dir.File("list.txt"), "P\r\nQ\r\n");
    p.t.OpenTeamList(p.dir.File("list.txt"));
    EXPECT_TRUE(p.t.IsModified()) << "the teams were replaced";
    p.t.New(p.dir.File("new.txt"));
    EXPECT_FALSE(p.t.IsModified());
}

// Save first brings cup.txt up to date with the second game; without it the reopened teams would
// lack the game between C and A.
TEST(TournamentTest, SavedTableReadsBackAsTheSameTournament) {
    Played p;
    p.t.Save();
    const Seen saved = SeenOf(p.t);
    Tournament reopened;
    reopened.SG().SetMeasure(Measure7);
    reopened.Open(p.dir.File("cup.txt"));
    EXPECT_EQ(SeenOf(reopened).teams, saved.teams);
    EXPECT_EQ(reopened.FileName(), p.dir.File("cup.txt"));
    EXPECT_EQ(reopened.Kind(), FileKind::Table);
    EXPECT_TRUE(reopened.GameEntryEnabled());
    EXPECT_EQ(reopened.TeamNames(), (std::vector<std::string>{"A", "B", "C"}));
}

// Each failing command leaves everything as it was, except that Open and the list's Open enable
// the game entry and Save as keeps the chosen name.
TEST(TournamentTest, AFailedCommandChangesNothing) {
    const struct Case {
        const char* what;
        std::function<void(Played&)> run;
        const char* keptName; // the file name after the failure; nullptr for unchanged
    } cases[] = {
        {"Open of a missing file", [](Played& p) { p.t.Open(p.dir.File("missing.txt")); }, nullptr},
        {"Open of a table with too many lines",
         [](Played& p) {
             std::string bytes;
             for (int i = 0; i <= MaxTeams; ++i) {
                 bytes += "1|T|||0|0|0|\r\n";
             }
             WriteBytes(p.dir.File("big.txt"), bytes);
             p.t.Open(p.dir.File("big.txt"));
         },
         nullptr},
        {"OK with a bar in a name",
         [](Played& p) {
             // The first name is acceptable and the second is not, so a command that stored names
             // one by one would leave D in slot 0 and be caught. The bar is what separates the
             // fields of a table line.
             p.t.ApplyTeamList({"D", "E|F"});
         },
         nullptr},
        {"OK with too many names",
         [](Played& p) { p.t.ApplyTeamList(std::vector<std::string>(MaxTeams + 1, "T")); }, nullptr},
        {"list Open of a missing file", [](Played& p) { p.t.OpenTeamList(p.dir.File("none.txt")); }, nullptr},
        {"a game of an unknown team",
         [](Played& p) {
             p.t.RecordGame({"A", "Z", FieldHomeText(), " 1:0 "});
         },
         nullptr},
        {"a game with a blank score",
         [](Played& p) {
             // Has the colon of a score but no digits beside it. The neutral field matters too: a
             // Label6 written before the score is checked would show up in the comparison.
             p.t.RecordGame({"A", "B", FieldNeutralText(), "  :  "});
         },
         nullptr},
        {"Save as into a missing folder", [](Played& p) { p.t.SaveAs(p.dir.File("no/such/cup.txt")); },
         "no/such/cup.txt"},
        {"the list's Save as into a missing folder",
         [](Played& p) { p.t.SaveTeamListAs(p.dir.File("no/such/list.txt"), {"A"}); }, "no/such/list.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh Played, so what one command leaves behind cannot affect the next.
        Played p;
        const std::string savedBytes = ReadBytes(p.dir.File("cup.txt"));
        Seen expected = SeenOf(p.t);
        // AppError is the common base, so IoError from a missing file is accepted here as well.
        EXPECT_THROW(c.run(p), AppError);
        Seen now = SeenOf(p.t);
        // A failed Save as may change the name and the kind. The name is checked on its own, then
        // both are set to the expected values so that the comparison below still covers the rest.
        if (c.keptName) {
            EXPECT_EQ(now.fileName, p.dir.File(c.keptName));
            now.fileName = expected.fileName;
            now.kind = expected.kind;
        }
        EXPECT_TRUE(now == expected);
        EXPECT_TRUE(p.t.IsModified());
        EXPECT_EQ(ReadBytes(p.dir.File("cup.txt")), savedBytes);
    }
}

TEST(TournamentTest, ASaveNeverWritesOneKindOfFileOverTheOther) {
    Played p;
    EXPECT_FALSE(p.t.SaveNeedsName());
    EXPECT_TRUE(p.t.HasTableFile());
    EXPECT_TRUE(p.t.TeamListSaveNeedsName()) << "the current file is a table";
    // This is misuse rather than a failed write: a caller has to ask TeamListSaveNeedsName first,
    // and gets a logic_error if it saves a list while a table is the current file.
    EXPECT_THROW(p.t.SaveTeamList({"A"}), std::logic_error);

    // The names written are those passed in, not the store's, so the file gets two lines while the
    // tournament holds A, B and C. It also makes list.txt the current file, and the two kinds
    // change places for the checks that follow.
    p.t.SaveTeamListAs(p.dir.File("list.txt"), {"A", "B"});
    EXPECT_EQ(ReadBytes(p.dir.File("list.txt")), "A\r\nB\r\n");
    EXPECT_EQ(p.t.Kind(), FileKind::TeamList);
    EXPECT_TRUE(p.t.SaveNeedsName()) << "the current file is a team list";
    EXPECT_FALSE(p.t.HasTableFile());
    EXPECT_THROW(p.t.Save(), std::logic_error);
    EXPECT_EQ(ReadBytes(p.dir.File("list.txt")), "A\r\nB\r\n");
    p.t.SaveTeamList({"C"});
    EXPECT_EQ(ReadBytes(p.dir.File("list.txt")), "C\r\n");

    p.t.SaveAs(p.dir.File("cup2.txt"));
    EXPECT_FALSE(p.t.SaveNeedsName());
}

TEST(TournamentTest, SaveAndTheListSaveWithoutAnyNameAreIoError105) {
    Tournament t;
    t.ApplyTeamList({"A"});
    // Both saves must fail in the same way. ADD_FAILURE records a miss without throwing, so the
    // loop still reaches the second one.
    for (const auto& save : std::vector<std::function<void()>>{[&] { t.Save(); },
                                                               [&] {
                                                                   t.SaveTeamList({"A"});
                                                               }}) {
        try {
            save();
            ADD_FAILURE() << "saved without a name";
        } catch (const IoError& e) {
            EXPECT_EQ(e.Code(), 105);
        }
    }
    EXPECT_TRUE(t.IsModified());
}

TEST(TournamentTest, TheListsOpenNumbersFromZeroKeepsLaterSlotsAndEnablesTheEntryEvenWhenItFails) {
    TempDir dir;
    Tournament t;
    // The entry starts disabled on a new tournament, so only this failed call can have enabled it.
    EXPECT_THROW(t.OpenTeamList(dir.File("missing.txt")), IoError);
    EXPECT_TRUE(t.GameEntryEnabled());
    EXPECT_EQ(t.Kind(), FileKind::None);

    t.ApplyTeamList({"p", "q", "r", "s"});
    WriteBytes(dir.File("list.txt"), "A\r\nB\r\nC\r\n");
    EXPECT_EQ(t.OpenTeamList(dir.File("list.txt")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(t.Store().TeamCount, 3);
    EXPECT_EQ(t.Store().Teams[0], NewTeam("A", 0));
    EXPECT_EQ(t.Store().Teams[2], NewTeam("C", 2));
    // OK numbers teams from one, so "s" in slot 3 carries 4, while the list's Open gave "C" in
    // slot 2 the number 2. TeamCount alone marks the end of the table: slots from there on may
    // still hold an older team.
    EXPECT_EQ(t.Store().Teams[3], NewTeam("s", 4));
    EXPECT_EQ(t.FileName(), dir.File("list.txt"));
    EXPECT_EQ(t.Kind(), FileKind::TeamList);
}

TEST(TournamentTest, NewEmptiesBothGridsKeepsTheTeamsAndNamesTheTable) {
    Played p;
    const std::vector<kom> teams = SeenOf(p.t).teams;
    p.t.New(p.dir.File("new.txt"));
    // ModifiedChanged is among the messages because Played leaves the tournament modified and New
    // clears that.
    EXPECT_EQ(p.heard,
              (std::vector<TournamentChange>{TournamentChange::FileChanged, TournamentChange::ModifiedChanged,
                                             TournamentChange::NewTable, TournamentChange::HistoryChanged}));
    EXPECT_EQ(SeenOf(p.t).teams, teams);
    for (const StringGrid* grid : {&p.t.SG(), &p.t.SG2()}) {
        EXPECT_EQ(grid->ColCount(), 4);
        EXPECT_EQ(grid->RowCount(), 2);
        EXPECT_EQ(grid->Cell(1, 1), "");
    }
    // The grids are empty now but the teams are not, and the file is made from the teams: new.txt
    // receives them with the games they have played.
    p.t.Save();
    EXPECT_EQ(ReadBytes(p.dir.File("new.txt")),
              FormatTableFile(teams.data(), static_cast<int>(teams.size())));
}

// Every command that replaces the teams changes which names a game can be recorded between.
TEST(TournamentTest, AGameFindsTheTeamsOfTheLastListOrTableOpened) {
    Played p;
    // Finds out by recording a real game, so each true also changes the store. Only an AppError
    // counts as an unknown team; another exception would escape and fail the test.
    const auto known = [&p](const std::string& winner, const std::string& loser) {
        try {
            p.t.RecordGame({winner, loser, FieldHomeText(), " 1:0 "});
            return true;
        } catch (const AppError&) {
            return false;
        }
    };
    p.t.ApplyTeamList({"X", "Y", "X"});
    EXPECT_FALSE(known("A", "B"));
    EXPECT_TRUE(known("X", "Y"));
    // A win over Y is noted as the opponent's name followed by the score as typed. The name X
    // stands for its last slot, 2, so slot 0 stays without a game.
    EXPECT_EQ(p.t.Store().Teams[2].igry, "\\Y! 1:0 \\") << "the later of two teams of one name";
    EXPECT_EQ(p.t.Store().Teams[0].igry, "");

    WriteBytes(p.dir.File("list.txt"), "P\r\nQ\r\n");
    p.t.OpenTeamList(p.dir.File("list.txt"));
    EXPECT_FALSE(known("X", "Y"));
    EXPECT_TRUE(known("P", "Q"));

    p.t.Open(p.dir.File("cup.txt"));
    EXPECT_FALSE(known("P", "Q"));
    EXPECT_TRUE(known("C", "A"));
}

TEST(TournamentTest, ANeutralGameSetsLabel6AndTellsTheViews) {
    Played p;
    // Left by the neutral game in Played, where C beat A: the caption names the loser and then the
    // score.
    EXPECT_EQ(p.t.Label6(), "\\A! 2:0 \\");
    p.t.RecordGame({"B", "A", FieldNeutralText(), " 4:2 "});
    EXPECT_EQ(p.t.Label6(), "\\A! 4:2 \\");
    // ModifiedChanged is missing because Played was modified already; the caption is announced
    // before the game.
    EXPECT_EQ(p.heard,
              (std::vector<TournamentChange>{TournamentChange::Label6Changed, TournamentChange::GameRecorded,
                                             TournamentChange::HistoryChanged, TournamentChange::GamesChanged}));
    p.t.RecordGame({"B", "A", FieldHomeText(), " 4:2 "});
    EXPECT_EQ(p.t.Label6(), "\\A! 4:2 \\") << "only a neutral game writes Label6";
}

} // namespace
} // namespace korvalen

namespace korvalen {
namespace {

// The writer handed to the constructor makes both saves fail, with ENOSPC, the system's code for a
// full disk. The first target exists and must keep its bytes; the second does not exist and must
// not be left behind as a partial file.
TEST(TournamentTest, ASaveThatFailsPartWayKeepsTheOldFileAndTheTournamentModified) {
    testing::TempDir dir;
    testing::FailingWriter writer(10, ENOSPC);
    Tournament t(writer);
    t.ApplyTeamList({"North", "South"});
    t.RecordGame({"North", "South", FieldHomeText(), " 2:1 "});
    testing::WriteBytes(dir.File("cup.txt"), "old\r\n");
    EXPECT_THROW(t.SaveAs(dir.File("cup.txt")), IoError);
    EXPECT_TRUE(t.IsModified());
    EXPECT_EQ(testing::ReadBytes(dir.File("cup.txt")), "old\r\n");
    EXPECT_THROW(t.SaveTeamListAs(dir.File("list.txt"), std::vector<std::string>(5, "Team")), IoError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("list.txt")));
}

} // namespace
} // namespace korvalen
