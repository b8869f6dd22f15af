/*
 * Pins down the table file format from both ends: stores are saved and their bytes compared, and
 * bytes are parsed or read and the records compared. A line holds six fields in the order nomer,
 * nazv, igry, zab, prop, ochki, with a bar after each one and CR LF at the end. One example of two
 * teams serves for writing, for reading, and as the earlier file or store that a failure must
 * leave as it was. Tests that touch the disk work in a TempDir of their own.
 */
#include "files/TableFile.h"

#include <gtest/gtest.h>

#include <random>

#include "files/FileIo.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameHistory.h"
#include "support/FailingWriter.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const char kWorkedExample[] = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                              "2|South||1|2|0|\r\n";

// North beat South 2:1 at home, recorded the way the game entry panel records it.
TeamStore NorthBeatSouth() {
    TeamStore store;
    store.BuildFromNames({"North", "South"}, 1);
    const std::string score = " 2:1 ";
    kom& north = store.Teams[0];
    kom& south = store.Teams[1];
    // The entry goes to North alone, which is why South's history stays empty in the example.
    north.igry = AppendGameEntry(north.igry, south.nazv, score);
    AddGoalsTo(north, score);
    // Read backwards, " 2:1 " is " 1:2 ", so the same text gives South 1 scored and 2 conceded.
    AddGoalsTo(south, ReverseText(score));
    AddPointsTo(north, 3);
    AddPointsTo(south, 0);
    return store;
}

TEST(TableFileTest, WorkedExampleIsWrittenByteForByte) {
    TempDir dir;
    TeamStore store = NorthBeatSouth();
    WriteTableFile(store, dir.File("t.txt"));
    EXPECT_EQ(ReadBytes(dir.File("t.txt")), kWorkedExample);
}

TEST(TableFileTest, WorkedExampleIsReadBack) {
    TempDir dir;
    WriteBytes(dir.File("t.txt"), kWorkedExample);
    TeamStore store;
    ReadTableFile(store, dir.File("t.txt"));
    ASSERT_EQ(store.TeamCount, 2);
    EXPECT_EQ(store.Teams[0], (kom{"1", "North", "\\South! 2:1 \\", "2", "1", "3"}));
    // A backslash, 5 letters, the exclamation mark, 5 characters of score with its spaces and the
    // closing backslash make 13: no space was trimmed.
    EXPECT_EQ(store.Teams[0].igry.size(), 13u);
    EXPECT_EQ(store.Teams[1], (kom{"2", "South", "", "1", "2", "0"}));
}

TEST(ParseTableLineTest, CutsOnlyAtBars) {
    // A field counts only once a bar closes it: "7|Delta||0|0|0" loses its last 0, and "Delta"
    // gives an empty record. Text after the sixth bar is ignored. An extra bar shifts what
    // follows, so in "7|A|B||0|0|0|" B becomes igry, zab is empty and the last 0 falls away.
    const struct {
        const char* line;
        kom record;
    } cases[] = {
        {"7|Delta|", {"7", "Delta", "", "", "", ""}},
        {"7|Delta||0|0|0", {"7", "Delta", "", "0", "0", ""}},
        {"7|Delta||0|0|0|x|y|", {"7", "Delta", "", "0", "0", "0"}},
        {"Delta", {}},
        {"", {}},
        {"7|A|B||0|0|0|", {"7", "A", "B", "", "0", "0"}},
        {"||||||", {}},
        {"|||||x|", {"", "", "", "", "", "x"}},
        {" 1 | N |  | a | b | c |tail", {" 1 ", " N ", "  ", " a ", " b ", " c "}},
        {"1|\\A!1:0\\\\|x", {"1", "\\A!1:0\\\\", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTableLine(c.line), c.record) << c.line;
        // The views cut from the line, all of them or only the first few, hold the same texts.
        const kom& r = c.record;
        // Listed in file order, so that index f means the same field here and in got.
        const std::string_view whole[] = {r.nomer, r.nazv, r.igry, r.zab, r.prop, r.ochki};
        for (int fields = 0; fields <= 6; ++fields) {
            const TeamFields cut = CutTableLine(c.line, fields);
            const std::string_view got[] = {cut.nomer, cut.nazv, cut.igry, cut.zab, cut.prop, cut.ochki};
            for (int f = 0; f < 6; ++f) {
                // Asked for 1 field, "7|Delta|" must give nomer "7" and five empty views.
                EXPECT_EQ(got[f], f < fields ? whole[f] : std::string_view())
                    << c.line << ", " << fields << " fields";
            }
        }
    }
}

TEST(ParseTableFileTest, ReadingRulesApplyToTableFiles) {
    // CR is dropped wherever it stands and LF alone ends a line; an empty line is an empty team.
    // Byte 26 at the start of a line ends the file, but inside a line it drops only the rest of
    // that line, so the last case still reads team 2. The literals are split after \x1A because a
    // hex escape would take in the hex digits that follow.
    const struct {
        std::string bytes;
        std::vector<kom> records;
    } cases[] = {
        {"", {}},
        {"1|N||0|0|0|", {{"1", "N", "", "0", "0", "0"}}},
        {"1|N||0|0|0|\n2|S||0|0|0|\n", {{"1", "N", "", "0", "0", "0"}, {"2", "S", "", "0", "0", "0"}}},
        {"1|N||0|0|0|\r\n\r\n", {{"1", "N", "", "0", "0", "0"}, {}}},
        {"1|N\r||0|0|0|\r\n", {{"1", "N", "", "0", "0", "0"}}},
        {"1|N||0|0|0|\r\n\x1A"
         "2|S||0|0|0|\r\n",
         {{"1", "N", "", "0", "0", "0"}}},
        {"1|N||0|\x1A"
         "0|0|\r\n2|S|\r\n",
         {{"1", "N", "", "0", "", ""}, {"2", "S", "", "", "", ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTableFile(c.bytes), c.records) << c.bytes;
    }
}

TEST(TableFileTest, EmptyTableIsAnEmptyFileAndBack) {
    TempDir dir;
    TeamStore store;
    store.BuildFromNames({"A", "B"}, 1);
    // Both teams stay in their slots; the save must go by the count and write neither.
    store.TeamCount = 0;
    WriteTableFile(store, dir.File("empty.txt"));
    EXPECT_EQ(ReadBytes(dir.File("empty.txt")), "");

    TeamStore loaded;
    // Starts with one team, so that the count of 0 is seen to come from the file.
    loaded.BuildFromNames({"old"}, 1);
    ReadTableFile(loaded, dir.File("empty.txt"));
    EXPECT_EQ(loaded.TeamCount, 0);
    EXPECT_EQ(loaded.Teams[0], NewTeam("old", 1)); // slots past the count are not cleared
}

// A field of random bytes without "|", CR, LF and byte 26: everything else must survive.
std::string RandomField(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 40);
    // Draws int because the standard does not define this distribution for character types.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string field;
    // n goes down only when a byte is kept, so a rejected byte is drawn again and the field gets
    // exactly the chosen length.
    for (int n = length(rng); n > 0;) {
        const char c = static_cast<char>(byte(rng));
        if (c == '|' || c == '\r' || c == '\n' || c == 26) {
            continue;
        }
        field += c;
        --n;
    }
    return field;
}

TEST(TableFileTest, SaveThenOpenRestoresRandomRecordsByteForByte) {
    TempDir dir;
    // The fixed seed repeats the same records on every run, so a reported round and team can be
    // found again.
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        TeamStore store;
        // Grows from 1 team in round 0 to 134 in round 19 (1 + 19 * 7).
        std::vector<kom> records(static_cast<std::size_t>(1 + round * 7));
        for (kom& r : records) {
            r = kom{RandomField(rng), RandomField(rng), RandomField(rng),
                    RandomField(rng), RandomField(rng), RandomField(rng)};
        }
        store.ReplaceTeams(records);
        WriteTableFile(store, dir.File("round.txt"));

        TeamStore loaded;
        ReadTableFile(loaded, dir.File("round.txt"));
        ASSERT_EQ(loaded.TeamCount, store.TeamCount);
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(loaded.Teams[i], records[i]) << "round " << round << " team " << i;
        }
    }
}

TEST(TableFileTest, AFileOfTooManyLinesIsRefusedAndTheStoreIsUnchanged) {
    TempDir dir;
    std::string bytes;
    // Numbers run from 0 to MaxTeams, which makes one line more than the store can hold.
    for (int i = 0; i < MaxTeams + 1; ++i) {
        bytes += std::to_string(i) + "|T|||||\r\n";
    }
    WriteBytes(dir.File("big.txt"), bytes);

    TeamStore store = NorthBeatSouth();
    const TeamStore before = store;
    EXPECT_THROW(ReadTableFile(store, dir.File("big.txt")), CapacityError);
    EXPECT_EQ(store.TeamCount, 2);
    // Teams is compared whole, so slots past the count must be unchanged too.
    EXPECT_EQ(store.Teams, before.Teams);

    // Exactly the capacity is fine; a line end at the end starts no 6002nd team.
    bytes.resize(bytes.size() - std::string("6001|T|||||\r\n").size());
    // Without its last 13 bytes the text ends with the line numbered 6000, which is the 6001st
    // because numbering starts at 0.
    WriteBytes(dir.File("full.txt"), bytes);
    ReadTableFile(store, dir.File("full.txt"));
    EXPECT_EQ(store.TeamCount, MaxTeams);
    EXPECT_EQ(store.Teams[MaxTeams - 1].nomer, "6000");
}

TEST(TableFileTest, AFailedReadChangesNothing) {
    TempDir dir;
    TeamStore store = NorthBeatSouth();
    const TeamStore before = store;
    // A missing file, a missing folder, no name at all, and a folder where a file is expected. The
    // store is compared after each, so a read that cleared it before failing would show.
    const std::string missing[] = {dir.File("missing.txt"), dir.File("no/such/folder.txt"), "",
                                   dir.Path().string()};
    for (const std::string& name : missing) {
        EXPECT_THROW(ReadTableFile(store, name), IoError) << name;
        EXPECT_EQ(store.TeamCount, before.TeamCount);
        EXPECT_EQ(store.Teams, before.Teams);
    }
}

TEST(TableFileTest, SaveWithoutAFileNameIsIoError105) {
    TeamStore store = NorthBeatSouth();
    // Caught by hand because both the code and the text are checked; EXPECT_THROW sees only the
    // type.
    try {
        WriteTableFile(store, "");
        FAIL() << "saved without a name";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), 105);
        EXPECT_STREQ(e.what(), "I/O error 105");
    }
}

TEST(TableFileTest, AWriteThatFailsMidwayKeepsThePreviousFile) {
    TempDir dir;
    const std::string name = dir.File("t.txt");
    WriteBytes(name, kWorkedExample);
    TeamStore store;
    // Each team takes 28 bytes with its CR LF, 1400 in all, so a writer that fails after 100 bytes
    // stops inside the fourth line.
    store.ReplaceTeams(std::vector<kom>(50, kom{"1", "Longer team name", "", "0", "0", "0"}));
    EXPECT_THROW(WriteTableFile(store, name, testing::FailingWriter(100, ENOSPC)), IoError);
    EXPECT_EQ(ReadBytes(name), kWorkedExample);
}

TEST(TableFileTest, ATableThatWouldNotReadBackIsRefusedAndTheOldFileKept) {
    struct Case {
        const char* name;
        kom team;
    };
    // Each of these would read back differently: "A|B" as the name A with the history B, a line
    // feed as an extra team, a carriage return as nothing, and byte 26 as the end of its line.
    const Case cases[] = {
        {"bar in a name", {"1", "A|B", "", "0", "0", "0"}},
        {"bar in a history", {"1", "C", "\\A|B! 1:0 \\", "1", "0", "3"}},
        {"line feed", {"1", "A\nB", "", "0", "0", "0"}},
        {"carriage return", {"1", "A\rB", "", "0", "0", "0"}},
        {"byte 26", {"1", "A\x1a", "", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TeamStore store;
        // The bad team stands behind a good one, so the check has to go past the first record.
        store.ReplaceTeams({kom{"1", "D", "", "0", "0", "0"}, c.team});
        const std::string name = dir.File("t.txt");
        WriteBytes(name, kWorkedExample);
        try {
            WriteTableFile(store, name);
            FAIL() << "saved a table that reads back as other teams";
        } catch (const AppError& e) {
            // In the history case the bar is in igry, yet the message must still hold nazv, here
            // "C".
            EXPECT_NE(std::string(e.what()).find(c.team.nazv), std::string::npos)
                << "the message names the team";
        }
        EXPECT_EQ(ReadBytes(name), kWorkedExample);
    }
}

TEST(FormatTableFileTest, EveryLineEndsInBarAndCrLf) {
    // The second team has nothing in any field and still gets its six bars.
    const kom teams[] = {{"1", "A", "", "0", "0", "0"}, {"", "", "", "", "", ""}};
    EXPECT_EQ(FormatTableFile(teams, 2), "1|A||0|0|0|\r\n||||||\r\n");
    EXPECT_EQ(FormatTableFile(teams, 0), "");
    // A single line is formatted without CR LF; the file adds it.
    EXPECT_EQ(FormatTableLine(teams[0]), "1|A||0|0|0|");
}

} // namespace
} // namespace korvalen
