// The tournament in its own file: every command on disk when it returns, both formats giving the
// same table, and the corrections and team changes with their undo, in either format.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/Tournament.h"
#include "files/TableFile.h"
#include "gamefile/SeasonRecords.h"
#include "gamefile/SeasonTestSupport.h"
#include "gamefile/TournamentFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::GridPicture;
using testing::Picture;
using testing::ReadBytes;
using testing::TempDir;

// Plays seasons through the commands of Tournament and compares the outcome with a second
// tournament, with an earlier picture of the same one, or with the file read anew. The helpers
// here turn a Season into the team names and game inputs the commands take, in the order the
// season lists them. Read goes to the disk, so a check made with it does not rest on what the open
// tournament has in memory. ShownOf copies the teams and the grid; a test takes that copy, runs a
// command and expects Undo to bring back an equal one.
std::vector<std::string> NamesOf(const Season& season) {
    std::vector<std::string> names;
    for (const SeasonTeam& team : season.Teams()) {
        names.push_back(team.name);
    }
    return names;
}

// The winner and loser of a SeasonGame pass through PositionOf before they index Teams(). Those of
// a Game from Tournament::Games() are positions already, and the tests below index with them
// directly; the two must not be mixed.
GameInput InputOf(const Season& season, const SeasonGame& game) {
    return {season.Teams()[season.PositionOf(game.winner)].name, season.Teams()[season.PositionOf(game.loser)].name,
            TextOfField(game.field), game.score};
}

// Two tournaments given the same season receive the same games in the same order, which is what
// makes their tables comparable, byte for byte in the first test. The teams are passed by name, so
// a season used here needs names that tell them apart.
void RecordAll(Tournament& t, const Season& season) {
    for (const auto& [id, game] : season.Games()) {
        t.RecordGame(InputOf(season, game));
    }
}

Season Read(const std::string& path) {
    Season season;
    TournamentFile::Open(path, true, season);
    return season;
}

// Everything the windows show of a tournament's table.
struct Shown {
    std::vector<kom> teams;
    GridPicture sg;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownOf(const Tournament& t) {
    // Entries of Teams past TeamCount are left out, so two tournaments do not differ by what lies
    // in the unused slots.
    return {{t.Store().Teams.begin(), t.Store().Teams.begin() + t.Store().TeamCount}, Picture(t.SG())};
}

TEST(TournamentOwnFile, TheOwnFileSavedAsATableGivesTheBytesRecordingGives) {
    TempDir dir;
    std::mt19937 random(11);
    // The seasons grow with the round: round 0 asks for 2 teams and 5 games, round 11 for 2 + 11 %
    // 6 = 7 teams and 5 + 33 = 38 games. The fixed seed gives the same sequence on each run, so
    // the round number in a failure message is enough to find the case again.
    for (int round = 0; round < 12; ++round) {
        const Season season = testing::RandomSeason(random, 2 + round % 6, 5 + round * 3);
        const std::string own = dir.File("cup" + std::to_string(round) + ".korvalen");

        Tournament table;
        table.ApplyTeamList(NamesOf(season));
        RecordAll(table, season);
        table.SaveAs(dir.File("recorded.txt"));

        {
            // The block ends the life of this tournament before `reopened` opens the same path.
            // While it lived it would hold the file, and a second opening for writing throws
            // FileInUseError.
            Tournament played;
            played.ApplyTeamList(NamesOf(season));
            played.SaveAsOwn(own);
            EXPECT_TRUE(played.IsOwnFile());
            RecordAll(played, season);
            EXPECT_FALSE(played.IsModified());
            EXPECT_EQ(ShownOf(played), ShownOf(table)) << "round " << round;
        }
        Tournament reopened;
        reopened.Open(own);
        EXPECT_TRUE(reopened.Games().exact);
        EXPECT_EQ(reopened.Games().games.size(), season.Games().size());
        EXPECT_EQ(ShownOf(reopened), ShownOf(table)) << "round " << round;
        reopened.SaveAs(dir.File("saved.txt"));
        EXPECT_FALSE(reopened.IsOwnFile());
        EXPECT_EQ(ReadBytes(dir.File("saved.txt")), ReadBytes(dir.File("recorded.txt"))) << "round " << round;
    }
}

// Answers each step of a command, stopping it at step `stopAt` (never when -1).
class StepsHeard : public Progress {
public:
    explicit StepsHeard(int stopAt) : stopAt_(stopAt) {}
    bool Step(std::uint64_t done) override {
        steps.push_back(done);
        // The step just pushed has the index size() - 1. With stopAt 0 the first call returns
        // false and one step is on the list; with -1 no index matches, because the size is at
        // least 1 here. The cast keeps the comparison signed.
        return static_cast<int>(steps.size()) - 1 != stopAt_;
    }
    std::vector<std::uint64_t> steps;

private:
    int stopAt_;
};

// Writing every game of a big table takes a while: the user sees it go on, and may stop it before
// anything is changed.
TEST(TournamentOwnFile, ATableSavedAsTheOwnFileReportsItsProgressAndMayBeStopped) {
    TempDir dir;
    std::mt19937 random(4);
    const Season season = testing::RandomSeason(random, 40, 20000);
    Tournament t;
    t.ApplyTeamList(NamesOf(season));
    RecordAll(t, season);
    const Shown before = ShownOf(t);
    // Counted from the table as it reads back, not from the season: a neutral game stands in the
    // histories of both teams and may read as two. This is the number the own file must hold in
    // the end.
    const std::size_t games = t.ReadTable().season.Games().size();
    ASSERT_GT(games, 2 * 8192u);
    const std::string path = dir.File("cup.korvalen");
    // The target exists beforehand with foreign bytes, so the checks can tell a stopped save that
    // left it alone from one that emptied or replaced it.
    testing::WriteBytes(path, "held before");
    for (const int stopAt : {0, 1}) {
        SCOPED_TRACE(stopAt);
        StepsHeard progress(stopAt);
        EXPECT_THROW(t.SaveAsOwn(path, &progress), Cancelled);
        // No further step may be reported after the refused one: stopping at index 1 leaves
        // exactly two on the list.
        EXPECT_EQ(progress.steps.size(), static_cast<std::size_t>(stopAt) + 1);
        EXPECT_FALSE(t.IsOwnFile());
        EXPECT_EQ(ShownOf(t), before);
        EXPECT_EQ(ReadBytes(path), "held before");
        // The one entry is the target itself, so a stopped save leaves no partly written file
        // beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
    StepsHeard progress(-1);
    t.SaveAsOwn(path, &progress);
    EXPECT_TRUE(t.IsOwnFile());
    EXPECT_EQ(Read(path).Games().size(), games);
    EXPECT_GE(progress.steps.size(), 3u);
    // Equal neighbours pass, since the reported value may stand still but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.steps.begin(), progress.steps.end()));
    EXPECT_LE(progress.steps.back(), Progress::Scale);
}

TEST(TournamentOwnFile, EveryCommandIsInTheFileWhenItReturnsUndoIncluded) {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    Tournament t;
    t.ApplyTeamList({"A", "B", "C"});
    t.SaveAsOwn(own);
    t.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
    t.RecordGame({"C", "A", Win1251("на нейтральном"), " 2:0 "});
    EXPECT_EQ(Read(own).Games().size(), 2u);
    // The ids count from 1 in the order of recording, so 2 is the neutral game.
    EXPECT_EQ(Read(own).Games().at(2).field, Field::Neutral);
    t.Undo();
    EXPECT_EQ(Read(own).Games().size(), 1u);
    t.Redo();
    EXPECT_EQ(Read(own).Games().size(), 2u);
    t.RenameTeam(1, "Beta");
    EXPECT_EQ(Read(own).Teams()[1].name, "Beta");
    t.Undo();
    EXPECT_EQ(Read(own).Teams()[1].name, "B");
    EXPECT_FALSE(t.IsModified());
    EXPECT_FALSE(t.HasTableFile());
}

// The file copied alone while the program runs holds every command once the log is folded, undo
// included; a table file has no log to fold.
TEST(TournamentOwnFile, AFoldedLogLeavesEveryCommandInTheFileCopiedAlone) {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    // Takes the bytes of the one file and nothing that lies beside it, so a command still waiting
    // in the log would be missing from the season returned. Each call overwrites the previous
    // copy.
    const auto copied = [&] {
        const std::string copy = dir.File("copy.korvalen");
        testing::WriteBytes(copy, ReadBytes(own));
        return Read(copy);
    };
    Tournament t;
    t.ApplyTeamList({"A", "B", "C"});
    t.SaveAsOwn(own);
    t.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
    t.RecordGame({"C", "A", Win1251("на нейтральном"), " 2:0 "});
    t.FoldOwnLog();
    EXPECT_EQ(copied().Games().size(), 2u);
    t.Undo();
    t.RenameTeam(1, "Beta");
    t.FoldOwnLog();
    EXPECT_EQ(copied().Games().size(), 1u);
    EXPECT_EQ(copied().Teams()[1].name, "Beta");

    Tournament table;
    table.ApplyTeamList({"A", "B"});
    table.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
    EXPECT_NO_THROW(table.FoldOwnLog());
    // Folding is not saving: the recorded game is still unsaved in the table.
    EXPECT_TRUE(table.IsModified());
}

// A correction reads as if the game had been recorded so; removing one as if it never was.
TEST(TournamentOwnFile, ACorrectionReadsAsIfTheGameHadBeenRecordedSo) {
    TempDir dir;
    std::mt19937 random(5);
    for (bool own : {true, false}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(std::string(own ? "own file, round " : "table, round ") + std::to_string(round));
            Season season = testing::RandomSeason(random, 3 + round % 4, 6 + round);
            // A table file keeps histories, not games: its games must be ones the rule reads back.
            if (!own) {
                Season readable;
                for (const SeasonTeam& team : season.Teams()) {
                    readable.AppendTeam(team);
                }
                // The game is taken by value because the loop rewrites its field and score; the
                // season it comes from stays as it was until the assignment below.
                for (auto [id, game] : season.Games()) {
                    // A neutral game would read back from a table as two, and the count asserted
                    // after recording would no longer match.
                    game.field = game.field == Field::Neutral ? Field::Home : game.field;
                    game.score = " 2:1 ";
                    readable.AddGame(game);
                }
                season = readable;
            }
            Tournament t;
            t.ApplyTeamList(NamesOf(season));
            if (own) {
                t.SaveAsOwn(dir.File("c" + std::to_string(round) + ".korvalen"));
            }
            RecordAll(t, season);
            const Shown before = ShownOf(t);
            // A copy, because the correction, its undo and the removal change what Games() gives,
            // while `target` and the replays below need the games as first recorded.
            const std::vector<Game> games = t.Games().games;
            ASSERT_EQ(games.size(), season.Games().size());
            const Game& target = games[round % games.size()];
            // The team after the old loser now wins, wrapping past the last, and the old winner
            // loses. Among 4 teams, 0 beating 1 becomes 2 beating 0.
            const GameInput changed{season.Teams()[(target.loser + 1) % season.TeamCount()].name,
                                    season.Teams()[target.winner].name, Win1251("на нейтральном"), " 4:3 "};
            t.CorrectGame(target.id, changed);

            // The same season recorded with the game so, from the start.
            Season expected;
            for (const SeasonTeam& team : season.Teams()) {
                expected.AppendTeam(team);
            }
            Tournament fresh;
            fresh.ApplyTeamList(NamesOf(season));
            for (const Game& game : games) {
                // The corrected game is recorded at its old place among the others, not at the
                // end, since the order of recording shows in the histories.
                fresh.RecordGame(game.id == target.id ? changed
                                                      : GameInput{season.Teams()[game.winner].name,
                                                                  season.Teams()[game.loser].name,
                                                                  TextOfField(game.field), game.score});
            }
            EXPECT_EQ(ShownOf(t).teams, ShownOf(fresh).teams);
            if (own) {
                EXPECT_EQ(ShownOf(t), ShownOf(fresh));
            }
            t.Undo();
            EXPECT_EQ(ShownOf(t), before);
            t.Redo();
            EXPECT_EQ(ShownOf(t).teams, ShownOf(fresh).teams);
            // Takes the correction back once more, so that the removal starts from the game as
            // recorded.
            t.Undo();

            t.RemoveGame(target.id);
            Tournament without;
            without.ApplyTeamList(NamesOf(season));
            for (const Game& game : games) {
                if (game.id != target.id) {
                    without.RecordGame({season.Teams()[game.winner].name, season.Teams()[game.loser].name,
                                        TextOfField(game.field), game.score});
                }
            }
            EXPECT_EQ(ShownOf(t).teams, ShownOf(without).teams);
            t.Undo();
            EXPECT_EQ(ShownOf(t), before);
        }
    }
}

TEST(TournamentOwnFile, TeamsJoinAreRenamedAndWithdrawnMidSeasonUndoably) {
    TempDir dir;
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own file" : "table");
        Tournament t;
        t.ApplyTeamList({"A", "B", "C"});
        if (own) {
            t.SaveAsOwn(dir.File("teams.korvalen"));
        }
        t.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
        t.RecordGame({"C", "A", Win1251("на своём"), " 2:0 "});
        t.RecordGame({"B", "C", Win1251("на своём"), " 1:0 "});
        const Shown before = ShownOf(t);

        t.AddTeam("D");
        ASSERT_EQ(t.Store().TeamCount, 4);
        EXPECT_EQ(t.Store().Teams[3], (kom{"4", "D", "", "0", "0", "0"}));
        EXPECT_EQ(t.Store().Teams[0].igry, before.teams[0].igry) << "every result kept";
        EXPECT_EQ(t.SG().ColCount(), 8);
        t.RecordGame({"D", "A", Win1251("на своём"), " 5:0 "});
        EXPECT_EQ(t.Store().Teams[3].ochki, "3");
        // Two commands are taken back, the last first: the game of D, then D itself. The other
        // order would leave a game without its team.
        t.Undo();
        t.Undo();
        EXPECT_EQ(ShownOf(t), before);

        t.RenameTeam(0, Win1251("Альфа"));
        EXPECT_EQ(t.Store().Teams[0].nazv, Win1251("Альфа"));
        // The history of B names C and stays as it is; that of C names the beaten A and must
        // follow the new name.
        EXPECT_EQ(t.Store().Teams[1].igry, Win1251("\\C! 1:0 \\"));
        EXPECT_EQ(t.Store().Teams[2].igry, Win1251("\\Альфа! 2:0 \\"));
        t.Undo();
        EXPECT_EQ(ShownOf(t), before);

        EXPECT_EQ(t.GamesOfTeam(0), 2);
        t.WithdrawTeam(0);
        ASSERT_EQ(t.Store().TeamCount, 2);
        // Both games of A go, 3:1 over B and 2:0 lost to C. B loses its one defeat and keeps the
        // win over C; C loses its one win with the 3 points and keeps the defeat. The numbers 2
        // and 3 in the first column stay as they were.
        EXPECT_EQ(t.Store().Teams[0], (kom{"2", "B", "\\C! 1:0 \\", "1", "0", "3"}));
        EXPECT_EQ(t.Store().Teams[1], (kom{"3", "C", "", "0", "1", "0"}));
        t.Undo();
        EXPECT_EQ(ShownOf(t), before);
        if (own) {
            // `t` holds the file: another tournament may only read it.
            Tournament reopened;
            EXPECT_THROW(reopened.Open(dir.File("teams.korvalen")), FileInUseError);
            reopened.Open(dir.File("teams.korvalen"), nullptr, true);
            EXPECT_EQ(ShownOf(reopened).teams, before.teams);
        }
    }
}

TEST(TournamentOwnFile, TeamChangesRefuseWhatOkRefuses) {
    Tournament t;
    t.ApplyTeamList({"A", "B"});
    const Shown before = ShownOf(t);
    // In a table line `|` parts the fields, a backslash bounds a history entry and `!` ends the
    // opponent's name in it, so a name holding one of them could not be read back.
    for (const std::string& name : std::vector<std::string>{"A|B", "A\\B", "A!", "A\tB"}) {
        EXPECT_THROW(t.AddTeam(name), AppError) << name;
        EXPECT_THROW(t.RenameTeam(0, name), AppError) << name;
    }
    EXPECT_EQ(ShownOf(t), before);
    EXPECT_EQ(t.UndoText(), Win1251("список команд")) << "nothing refused is in the history";
    // A list of exactly MaxTeams is accepted, so the refusal that follows is for the one team too
    // many.
    t.ApplyTeamList(std::vector<std::string>(MaxTeams, "T"));
    EXPECT_THROW(t.AddTeam("U"), CapacityError);
}

TEST(TournamentOwnFile, AReadOnlyOwnFileRefusesEveryChange) {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    {
        Tournament t;
        t.ApplyTeamList({"A", "B"});
        t.SaveAsOwn(own);
        t.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
    }
    // Read after the writer is gone, so that nothing it does on closing can be taken for a change
    // by the reader.
    const std::string bytes = ReadBytes(own);
    Tournament t;
    t.Open(own, nullptr, true);
    EXPECT_TRUE(t.IsReadOnly());
    const Shown before = ShownOf(t);
    EXPECT_THROW(t.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "}), AppError);
    // Game 1 exists and would be removable in a writable file, so the refusal comes from the
    // read-only opening and not from a wrong id.
    EXPECT_THROW(t.RemoveGame(1), AppError);
    EXPECT_THROW(t.AddTeam("C"), AppError);
    EXPECT_EQ(ShownOf(t), before);
    EXPECT_EQ(ReadBytes(own), bytes);
}

TEST(TournamentOwnFile, ATableWithANeutralGameBecomesTheOwnFileAsTheUserReadsIt) {
    TempDir dir;
    Tournament t;
    t.ApplyTeamList({"A", "B"});
    t.RecordGame({"A", "B", Win1251("на нейтральном"), " 3:1 "});
    t.SaveAs(dir.File("cup.txt"));
    const std::string table = ReadBytes(dir.File("cup.txt"));
    Tournament opened;
    opened.Open(dir.File("cup.txt"));
    const TableReading reading = opened.ReadTable();
    ASSERT_TRUE(reading.Ambiguous());
    // The choice is given as an index into the ambiguities of ReadTable, so the loop looks for the
    // one that reads two mirrored entries as a single neutral game.
    int pair = -1;
    for (std::size_t i = 0; i < reading.ambiguities.size(); ++i) {
        if (reading.ambiguities[i].kind == ReadingAmbiguity::Kind::MirroredPair) {
            pair = static_cast<int>(i);
        }
    }
    ASSERT_GE(pair, 0);
    // With the pair chosen the table gives one game instead of two, and SaveAsOwn writes that
    // reading. Saved as a table again, the neutral game goes back into both histories, hence the
    // same bytes.
    opened.SetReadingChoices({{pair}});
    EXPECT_EQ(opened.Games().games.size(), 1u);
    opened.SaveAsOwn(dir.File("cup.korvalen"));
    EXPECT_EQ(Read(dir.File("cup.korvalen")).Games().at(1).field, Field::Neutral);
    opened.SaveAs(dir.File("back.txt"));
    EXPECT_EQ(ReadBytes(dir.File("back.txt")), table);
}

} // namespace
} // namespace korvalen
