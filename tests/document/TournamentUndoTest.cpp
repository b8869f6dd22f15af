/*
 * Checks that undo and redo bring a tournament back exactly, cell widths and leftover slots
 * included. StateOf takes a snapshot after a command and ExpectSame compares it with the
 * tournament after undo or redo. Two tests feed in seeded random commands and keep their own list
 * of snapshots as the model of the history; the others walk through fixed sequences for the saved
 * point, the command texts, the notifications and failures half way. They count on each successful
 * OK, list Open or recorded game adding one step to the history, and on a failed command adding
 * none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/Tournament.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"

namespace korvalen {
namespace {

using testing::GridPicture;
using testing::Measure7;
using testing::Picture;
using testing::TempDir;
using testing::WriteBytes;

// The slots the tests' tables reach, and a few beyond, which no command may touch.
constexpr int Slots = 12;

// Everything undo and redo must bring back: the store's slots, CurTeam and TeamCount, SG and Label6.
struct State {
    // Holds a fixed number of slots instead of TeamCount, so a team left over past the end of the
    // table has to come back too.
    std::vector<kom> slots;
    kom curTeam;
    int teamCount = 0;
    GridPicture sg;
    std::string label6;

    friend bool operator==(const State&, const State&) = default;
};

// SG2, the file name and the modified state stay out of the snapshot: undo does not give back a
// file name, and the modified state depends on the saved point.
State StateOf(const Tournament& t) {
    const TeamStore& store = t.Store();
    return {std::vector<kom>(store.Teams.begin(), store.Teams.begin() + Slots), store.CurTeam,
            store.TeamCount, Picture(t.SG()), t.Label6()};
}

// Names where each part differs, rather than one unreadable dump of the whole state.
void ExpectSame(const State& now, const State& expected) {
    // EXPECT rather than ASSERT lets one run report all parts that differ. Both states must come
    // from StateOf, which gives them exactly Slots slots to index.
    for (int i = 0; i < Slots; ++i) {
        EXPECT_TRUE(now.slots[i] == expected.slots[i]) << "slot " << i;
    }
    EXPECT_TRUE(now.curTeam == expected.curTeam) << "CurTeam";
    EXPECT_EQ(now.teamCount, expected.teamCount);
    EXPECT_EQ(now.sg.cells, expected.sg.cells);
    EXPECT_EQ(now.sg.widths, expected.sg.widths);
    EXPECT_EQ(now.sg.rowCount, expected.sg.rowCount);
    EXPECT_EQ(now.sg.colCount, expected.sg.colCount);
    EXPECT_EQ(now.sg.fixedRows, expected.sg.fixedRows);
    EXPECT_EQ(now.label6, expected.label6);
}

// Commands drawn at random: games between the tournament's teams on every kind of field (the same
// game again, a team against itself, and inputs that must fail among them), now and then OK or the
// list's Open with names that repeat.
class RandomCommands {
public:
    // Keeps references to the tournament and the folder, so both must outlive this object; the
    // tests declare their Fixture first for that reason.
    RandomCommands(Tournament& t, const TempDir& dir, unsigned seed) : t_(t), dir_(dir), rng_(seed) {}

    // Runs one command; false when it failed, as a game with a blank number or an unknown team must.
    bool Run() {
        // Of the values 0 to 99, 0 to 3 give an OK, 4 to 6 a list Open, 7 to 14 the last game
        // again, and the remaining 85 a new game.
        const int kind = Next(100);
        if (kind < 4) {
            t_.ApplyTeamList(Names());
            return true;
        }
        if (kind < 7) {
            // Three file names are shared by all draws, so a list is often written over one that
            // was opened before.
            const std::string file = dir_.File("list" + std::to_string(Next(3)) + ".txt");
            std::string bytes;
            for (const std::string& name : Names()) {
                bytes += name + "\r\n";
            }
            WriteBytes(file, bytes);
            t_.OpenTeamList(file);
            return true;
        }
        // Now and then the same game again, which may name teams an OK has replaced since.
        if (kind >= 15 || !replayable_) {
            // The game is kept even when it goes on to fail, so a failing input can be repeated as
            // well.
            last_ = Game();
            replayable_ = true;
        }
        const std::vector<std::string> names = t_.TeamNames();
        const auto known = [&names](const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        // Works out beforehand, from the names alone, whether the game has to succeed. Both
        // directions are then checked: a bad game that is recorded and a good one that is refused
        // each fail the test.
        const bool valid = known(last_.winner) && known(last_.loser) && last_.score != "  :  ";
        try {
            t_.RecordGame(last_);
            EXPECT_TRUE(valid) << "a game that must fail was recorded";
            return true;
        } catch (const AppError& error) {
            EXPECT_FALSE(valid) << "a game between known teams failed: " << error.what();
            return false;
        }
    }

    // Gives 0 to n - 1; n must be above zero, as the remainder by zero is undefined. The standard
    // fixes the output of mt19937 for a seed, so a failing seed can be run again.
    int Next(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

private:
    // Draws 1 to 6 names. "A" stands in the pool twice and draws are independent, so lists with
    // repeated names are common. The pool also has a name with outer blanks and one in Cyrillic.
    std::vector<std::string> Names() {
        static const std::vector<std::string> pool = {"A", "B", "A", Win1251("Зенит"), " D ", "E&F", ""};
        std::vector<std::string> names;
        const int n = 1 + Next(6);
        for (int i = 0; i < n; ++i) {
            names.push_back(pool[Next(static_cast<int>(pool.size()))]);
        }
        return names;
    }

    // Values run from 0 to 12. Those below 10 are padded to two characters in one of three ways,
    // so 7 becomes " 7", "07" or "7 ", the forms a score may be typed in.
    std::string Number() {
        const int value = Next(13);
        if (value >= 10) {
            return std::to_string(value);
        }
        const std::string digit = std::to_string(value);
        switch (Next(3)) {
        case 0:
            return " " + digit;
        case 1:
            return "0" + digit;
        default:
            return digit + " ";
        }
    }

    GameInput Game() {
        const std::vector<std::string> names = t_.TeamNames();
        // An OK of no teams would leave nothing to pick from, and Next(0) would divide by zero;
        // "A" stands in and the game then fails as one of an unknown team.
        auto pick = [&] {
            return names.empty() ? std::string("A") : names[Next(static_cast<int>(names.size()))];
        };
        const std::string fields[] = {FieldHomeText(), FieldAwayText(), FieldNeutralText(), "-",
                                      Win1251("На своём")};
        GameInput input{pick(), pick(), fields[Next(5)], Number() + ":" + Number()};
        // These changes are applied in order, and the unknown loser comes last so that a team set
        // against itself cannot overwrite it.
        if (Next(8) == 0) {
            input.loser = input.winner;
        }
        if (Next(25) == 0) {
            input.score = "  :  "; // fails: a blank number
        }
        if (Next(25) == 0) {
            input.loser = "nobody"; // fails: no such team
        }
        return input;
    }

    Tournament& t_;
    const TempDir& dir_;
    std::mt19937 rng_;
    GameInput last_;
    bool replayable_ = false;
};

struct Fixture {
    TempDir dir;
    Tournament t;
    // The measure is set before the first command, so that the widths in the snapshots come from
    // Measure7 and can be worked out by hand.
    Fixture() { t.SG().SetMeasure(Measure7); }
};

TEST(TournamentUndo, UndoingEverythingGivesBackEveryStateAndRedoingGivesThemAgain) {
    for (unsigned seed : {1U, 2U, 3U, 4U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fixture f;
        RandomCommands commands(f.t, f.dir, seed);
        // Index 0 is the untouched tournament and index 1 the first OK. With 60 states there are
        // 59 commands to undo, and CanUndo must turn false exactly after the last.
        std::vector<State> states{StateOf(f.t)};
        f.t.ApplyTeamList({"A", "B", "A", Win1251("Зенит"), " D "});
        states.push_back(StateOf(f.t));
        while (states.size() < 60) {
            if (commands.Run()) {
                states.push_back(StateOf(f.t));
            } else {
                // Failed commands add no state, so the loop counts only commands that are in the
                // history.
                ASSERT_EQ(StateOf(f.t), states.back()) << "a failed command changed the tournament";
            }
        }
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(f.t.CanUndo());
            f.t.Undo();
            SCOPED_TRACE("undone back to state " + std::to_string(i - 1));
            ExpectSame(StateOf(f.t), states[i - 1]);
        }
        EXPECT_FALSE(f.t.CanUndo());
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(f.t.CanRedo());
            f.t.Redo();
            SCOPED_TRACE("redone up to state " + std::to_string(i));
            ExpectSame(StateOf(f.t), states[i]);
        }
        EXPECT_FALSE(f.t.CanRedo());
    }
}

// Undo, redo and new commands mixed: the history behaves as a line of states with a position, and a
// new command cuts the line after the position.
TEST(TournamentUndo, UndoRedoAndNewCommandsInterleavedFollowOneLineOfStates) {
    for (unsigned seed : {7U, 8U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fixture f;
        RandomCommands commands(f.t, f.dir, seed);
        f.t.ApplyTeamList({"A", "B", "C", "A"});
        std::vector<State> line{StateOf(f.t)};
        std::size_t position = 0; // the first OK is part of the history but stays done throughout
        for (int step = 0; step < 300; ++step) {
            const int choice = commands.Next(10);
            // The model is a list and an index. A choice that is not possible falls through to the
            // next: at position 0 a drawn undo becomes a redo if there is one, otherwise a new
            // command.
            if (choice < 3 && position > 0) {
                f.t.Undo();
                --position;
            } else if (choice < 5 && position + 1 < line.size()) {
                f.t.Redo();
                ++position;
            } else if (commands.Run()) {
                // With 5 states and position 2, a new command keeps states 0 to 2, adds its own
                // and ends at position 3 of 4 states. A failed command skips this, and the checks
                // below then require that nothing moved and that redo is still there.
                line.resize(position + 1);
                line.push_back(StateOf(f.t));
                ++position;
                EXPECT_FALSE(f.t.CanRedo()) << "a new command drops what was undone";
            }
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_EQ(StateOf(f.t), line[position]);
            ASSERT_EQ(f.t.CanRedo(), position + 1 < line.size());
            // The names the windows are given are the store's, whichever command came last.
            std::vector<std::string> stored;
            for (int i = 0; i < f.t.Store().TeamCount; ++i) {
                stored.push_back(f.t.Store().Teams[static_cast<std::size_t>(i)].nazv);
            }
            ASSERT_EQ(f.t.TeamNames(), stored);
        }
    }
}

// Five commands make the history: OK, two games, OK, one game. Two undos therefore lead back
// across the second OK, and three more to the empty start.
TEST(TournamentUndo, UndoAcrossAnOkBringsBackTheTableItReplaced) {
    Fixture f;
    f.t.ApplyTeamList({"A", "B", "C"});
    f.t.RecordGame({"A", "B", FieldHomeText(), " 3:1 "});
    f.t.RecordGame({"C", "A", FieldNeutralText(), "12:03"});
    const State played = StateOf(f.t);
    f.t.ApplyTeamList({"X", "Y"});
    f.t.RecordGame({"Y", "X", FieldAwayText(), " 2:0 "});
    const State second = StateOf(f.t);

    f.t.Undo();
    f.t.Undo();
    ExpectSame(StateOf(f.t), played);
    EXPECT_EQ(f.t.Label6(), "\\A!12:03\\") << "the caption set before the OK";
    EXPECT_EQ(f.t.TeamNames(), (std::vector<std::string>{"A", "B", "C"}));
    // Takes back the two games and the first OK, after which only the empty layout of four columns
    // is left.
    f.t.Undo();
    f.t.Undo();
    f.t.Undo();
    EXPECT_EQ(f.t.Store().TeamCount, 0);
    EXPECT_EQ(f.t.SG().ColCount(), 4);
    EXPECT_FALSE(f.t.CanUndo());
    for (int i = 0; i < 5; ++i) {
        f.t.Redo();
    }
    ExpectSame(StateOf(f.t), second);

    // Games find their teams among the teams undo or redo put back.
    f.t.Undo();
    f.t.Undo();
    // Two undos and this redo stop right after the OK of X and Y. The next game then replaces the
    // undone one between Y and X in the history.
    f.t.Redo();
    f.t.RecordGame({"X", "Y", FieldHomeText(), " 1:0 "});
    // X is in row 1 and Y in column 3, because opponents start at column 2. A lookup still using
    // A, B and C would have refused these names.
    EXPECT_EQ(f.t.SG().Cell(3, 1), " 1:0 ");
    f.t.Undo();
    f.t.Undo();
    f.t.RecordGame({"C", "B", FieldHomeText(), " 1:0 "});
    EXPECT_EQ(f.t.SG().Cell(3, 3), " 1:0 ");
    WriteBytes(f.dir.File("list.txt"), "P\r\nQ\r\n");
    f.t.OpenTeamList(f.dir.File("list.txt"));
    f.t.RecordGame({"Q", "P", FieldHomeText(), " 1:0 "});
    EXPECT_EQ(f.t.Store().Teams[1].igry, "\\P! 1:0 \\");
    f.t.Undo();
    f.t.Undo();
    f.t.RecordGame({"B", "C", FieldAwayText(), " 2:0 "});
    // Rows belong to the host. B won away, so the game goes to the row of C, 3, and the column of
    // B, 3, with the score turned round from 2:0 to "0:2". It replaces the " 1:0 " recorded there
    // before.
    EXPECT_EQ(f.t.SG().Cell(3, 3), "0:2");
}

// The widths a game's fit changed come back as they were, even those no fit would give: after New
// the four columns keep the widths of the table before until a fit.
TEST(TournamentUndo, UndoingAGameAfterNewPutsBackWidthsThatNoFitWouldGive) {
    Fixture f;
    f.t.ApplyTeamList({"A long team name", "B"});
    f.t.New(f.dir.File("new.txt"));
    const State afterNew = StateOf(f.t);
    // Measure7 gives 5 plus 7 for each character, and "A long team name" has 16, so the width is
    // 117. New shortened the grid without fitting it again.
    ASSERT_EQ(afterNew.sg.widths[1], 5 + 7 * 16);

    f.t.RecordGame({"A long team name", "B", FieldHomeText(), " 3:1 "}); // row 1 is the first team's
    // Without opponent columns, column 2 holds the goals, as the grid still has the four columns
    // of the empty layout.
    EXPECT_EQ(f.t.SG().Cell(2, 1), "3:1");
    // New emptied the name in row 1 and the game does not write it back, so the widest text left
    // is the heading with 7 characters: 5 + 49 = 54.
    EXPECT_EQ(f.t.SG().ColWidth(1), 5 + 7 * 7) << "the fit measured \"Команда\" alone";
    f.t.Undo();
    ExpectSame(StateOf(f.t), afterNew);
    f.t.Redo();
    EXPECT_EQ(f.t.SG().ColWidth(1), 5 + 7 * 7);
}

// OK sets the replaced table aside instead of overwriting it in place; what it then shows must be
// exactly what OK in place shows, whatever the grid held before.
TEST(TournamentUndo, OkShowsWhatOkInPlaceShows) {
    TempDir dir;
    Tournament t;
    t.SG().SetMeasure(Measure7);
    TeamStore store;
    StringGrid SG(Measure7);
    ResetTable(SG);
    // Compares Slots slots and not just TeamCount, so teams left over from a longer list must
    // match in both as well.
    auto expectSame = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(Picture(t.SG()), Picture(SG));
        for (int i = 0; i < Slots; ++i) {
            EXPECT_TRUE(t.Store().Teams[i] == store.Teams[i]) << "slot " << i;
        }
        EXPECT_EQ(t.Store().TeamCount, store.TeamCount);
    };
    auto ok = [&](const std::vector<std::string>& names) {
        t.ApplyTeamList(names);
        ApplyTeamList(store, SG, names);
    };
    // The index is built anew for each game, since an OK in between replaces the teams it was made
    // from.
    auto game = [&](const GameInput& input) {
        t.RecordGame(input);
        RecordGame(store, SG, NameIndex(store.Teams.data(), store.TeamCount), input);
    };
    ok({"A", "B", "C"});
    expectSame("the first OK");
    game({"A", "B", FieldNeutralText(), " 3:1 "});
    game({"C", "B", FieldHomeText(), "12:03"});
    ok({"Wide name X", "Y", "Z"});
    expectSame("an OK of as many teams over games");
    game({"Y", "Z", FieldAwayText(), " 1:0 "});
    ok({"P", "Q"});
    expectSame("an OK of fewer teams");
    ok({});
    expectSame("an OK of no teams, which leaves no fixed row");
    ok({"A", "B", "C", "D"});
    expectSame("an OK after one of no teams");
    game({"D", "A", FieldHomeText(), " 2:1 "});
    // New and ResetForNewTable are the same step on the two sides; leaving out either would make
    // the next comparison meaningless.
    t.New(dir.File("new.txt"));
    ResetForNewTable(SG);
    ok({"A", "B"});
    expectSame("an OK after New");
    game({"A", "B", FieldHomeText(), " 2:1 "});
    expectSame("a game after that OK");
}

TEST(TournamentUndo, TheModifiedStateFollowsTheSavedPoint) {
    Fixture f;
    std::vector<bool> turns;
    // Stores the state as the callback finds it, so the test also requires that IsModified already
    // gives the new answer when the change is announced.
    f.t.Subscribe([&](TournamentChange change) {
        if (change == TournamentChange::ModifiedChanged) {
            turns.push_back(f.t.IsModified());
        }
    });
    f.t.ApplyTeamList({"A", "B"});
    f.t.RecordGame({"A", "B", FieldHomeText(), " 1:0 "});
    f.t.SaveAs(f.dir.File("cup.txt"));
    EXPECT_FALSE(f.t.IsModified());
    f.t.Undo();
    EXPECT_TRUE(f.t.IsModified()) << "the game saved is taken back";
    f.t.Undo();
    EXPECT_TRUE(f.t.IsModified());
    f.t.Redo();
    f.t.Redo();
    EXPECT_FALSE(f.t.IsModified()) << "back at the saved point";
    f.t.ShowStandings();
    EXPECT_FALSE(f.t.IsModified());
    EXPECT_TRUE(f.t.CanUndo()) << "the standings leave the history as it is";
    // The first OK turns it on, SaveAs off, the first undo on and the second redo off. The steps
    // between, such as the second undo, leave it as it was and must not be announced.
    EXPECT_EQ(turns, (std::vector<bool>{true, false, true, false}));

    f.t.Undo();
    // A new command cuts off the undone game, and the saved point goes with it. That is why the
    // undo that follows still reports a modified tournament: no step of the history matches the
    // file any more.
    f.t.RecordGame({"B", "A", FieldHomeText(), " 1:0 "});
    EXPECT_TRUE(f.t.IsModified()) << "another game where the saved one was";
    f.t.Undo();
    EXPECT_TRUE(f.t.IsModified());
    f.t.Redo();
    f.t.Save();
    EXPECT_FALSE(f.t.IsModified());
    EXPECT_THROW(f.t.SaveAs(f.dir.File("no/such/cup.txt")), IoError);
    EXPECT_FALSE(f.t.IsModified()) << "a failed save moves no saved point";
    f.t.Undo();
    // The failed SaveAs above kept its unusable path as the current name, so a plain Save now
    // fails too, and the tournament stays modified after the undo.
    EXPECT_THROW(f.t.Save(), IoError);
    EXPECT_TRUE(f.t.IsModified());

    f.t.Open(f.dir.File("cup.txt"));
    EXPECT_FALSE(f.t.IsModified());
    EXPECT_FALSE(f.t.CanUndo()) << "Open starts a new history";
    EXPECT_FALSE(f.t.CanRedo());
    f.t.RecordGame({"A", "B", FieldHomeText(), " 1:0 "});
    f.t.New(f.dir.File("new.txt"));
    EXPECT_FALSE(f.t.CanUndo()) << "New starts a new history";
    EXPECT_FALSE(f.t.IsModified());
}

TEST(TournamentUndo, TheHistoryNamesEachCommand) {
    Fixture f;
    EXPECT_EQ(f.t.UndoText(), "");
    f.t.ApplyTeamList({"A", Win1251("Зенит")});
    EXPECT_EQ(Cp1251ToUtf8(f.t.UndoText()), "список команд");
    f.t.RecordGame({Win1251("Зенит"), "A", FieldHomeText(), " 3:1 "});
    // The text leaves out the outer blanks of the score, so " 3:1 " is shown as 3:1. Texts are
    // kept in Cp1251 and converted only for the comparison with these literals.
    EXPECT_EQ(Cp1251ToUtf8(f.t.UndoText()), "игра Зенит — A 3:1");
    f.t.RecordGame({"A", "A", FieldAwayText(), "12:03"});
    EXPECT_EQ(Cp1251ToUtf8(f.t.UndoText()), "игра A — A 12:03");
    WriteBytes(f.dir.File("list.txt"), "P\r\n");
    f.t.OpenTeamList(f.dir.File("list.txt"));
    EXPECT_EQ(Cp1251ToUtf8(f.t.UndoText()), "открытие списка команд");
    // Undo moves the name of the command from UndoText to RedoText, and the command before it
    // becomes the next to undo.
    f.t.Undo();
    EXPECT_EQ(Cp1251ToUtf8(f.t.UndoText()), "игра A — A 12:03");
    EXPECT_EQ(Cp1251ToUtf8(f.t.RedoText()), "открытие списка команд");
    EXPECT_EQ(f.t.FileName(), f.dir.File("list.txt")) << "undo gives back teams, not the file name";
}

TEST(TournamentUndo, UndoAndRedoTellTheViewsWhatTheyChanged) {
    const struct Case {
        const char* what;
        std::function<void(Tournament&)> command;
        std::vector<TournamentChange> heard; // on undo; redo hears the same with Redone
    } cases[] = {
        {"a home game",
         [](Tournament& t) {
             t.RecordGame({"A", "B", FieldHomeText(), " 1:0 "});
         },
         {TournamentChange::Undone, TournamentChange::HistoryChanged, TournamentChange::GamesChanged}},
        {"a neutral game",
         [](Tournament& t) {
             t.RecordGame({"A", "B", FieldNeutralText(), " 1:0 "});
         },
         {TournamentChange::Label6Changed, TournamentChange::Undone, TournamentChange::HistoryChanged,
          TournamentChange::GamesChanged}},
        {"OK",
         [](Tournament& t) { t.ApplyTeamList({"X"}); },
         {TournamentChange::TeamsRestored, TournamentChange::Undone, TournamentChange::HistoryChanged,
          TournamentChange::GamesChanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.t.ApplyTeamList({"A", "B"});
        // Saving right before the command makes the single undo arrive at the saved point and the
        // redo leave it again, so ModifiedChanged is heard both times.
        f.t.SaveAs(f.dir.File("cup.txt"));
        c.command(f.t);
        std::vector<TournamentChange> heard;
        f.t.Subscribe([&](TournamentChange change) { heard.push_back(change); });
        f.t.Undo();
        std::vector<TournamentChange> expected = c.heard;
        // Each list ends in Undone, HistoryChanged and GamesChanged, and the change goes in just
        // before these three. For the neutral game this gives Label6Changed, ModifiedChanged,
        // Undone and the rest, so each list needs at least three entries.
        expected.insert(expected.end() - 3, TournamentChange::ModifiedChanged); // back at the save
        EXPECT_EQ(heard, expected);
        heard.clear();
        f.t.Redo();
        std::replace(expected.begin(), expected.end(), TournamentChange::Undone, TournamentChange::Redone);
        EXPECT_EQ(heard, expected);
    }
}

// Undoing a game costs what the game changed: the grid reports only the game's cells and widths.
TEST(TournamentUndo, UndoingAGameRewritesOnlyItsCells) {
    Fixture f;
    f.t.ApplyTeamList({"A", "B", "C"});
    f.t.RecordGame({"C", "A", FieldNeutralText(), "10:03"});
    testing::RecordingObserver observer(f.t.SG());
    // The observer listens during the undo only. It is declared after the fixture and destroyed
    // before it, so it has to be detached again or the grid would keep a pointer to a dead object.
    f.t.SG().SetObserver(&observer);
    f.t.Undo();
    f.t.SG().SetObserver(nullptr);
    std::vector<std::string> cells;
    for (const std::string& event : observer.events) {
        EXPECT_EQ(event.find("everything"), std::string::npos);
        // Width events are let through; only those that begin with "cell " are collected, with
        // column, row and new text. For three teams columns 2 to 4 are opponents, 5 the goals and
        // 6 the points, and a neutral game touches the rows of both teams, here 3 and 1.
        if (event.rfind("cell ", 0) == 0) {
            cells.push_back(event);
        }
    }
    // OK left the goal and point cells empty.
    EXPECT_EQ(cells, (std::vector<std::string>{
                         "cell 2,3=", "cell 4,1=", "cell 5,3=", "cell 5,1=", "cell 6,3=", "cell 6,1="}));
}

// A command that fails leaves the history as it was, what was undone included.
TEST(TournamentUndo, AFailedCommandKeepsTheHistory) {
    const std::function<void(Fixture&)> failing[] = {
        [](Fixture& f) {
            f.t.RecordGame({"A", "B", FieldHomeText(), "  :  "});
        },
        [](Fixture& f) {
            f.t.RecordGame({"A", "Z", FieldHomeText(), " 1:0 "});
        },
        [](Fixture& f) {
            f.t.ApplyTeamList({"D", "E|F"});
        },
        [](Fixture& f) { f.t.ApplyTeamList(std::vector<std::string>(MaxTeams + 1, "T")); },
        [](Fixture& f) { f.t.OpenTeamList(f.dir.File("missing.txt")); },
        [](Fixture& f) { f.t.Open(f.dir.File("missing.txt")); },
    };
    for (std::size_t i = 0; i < std::size(failing); ++i) {
        SCOPED_TRACE("failing command " + std::to_string(i));
        Fixture f;
        f.t.ApplyTeamList({"A", "B"});
        f.t.RecordGame({"A", "B", FieldHomeText(), " 1:0 "});
        f.t.RecordGame({"B", "A", FieldNeutralText(), " 2:0 "});
        // Leaves one game undone, so that each failing command has something to lose: a successful
        // one would have dropped this redo.
        f.t.Undo();
        const State before = StateOf(f.t);
        EXPECT_THROW(failing[i](f), AppError);
        EXPECT_EQ(StateOf(f.t), before);
        ASSERT_TRUE(f.t.CanRedo());
        EXPECT_EQ(Cp1251ToUtf8(f.t.RedoText()), "игра B — A 2:0");
        // The redo and three undos walk the whole history of OK and two games. Ending with no
        // teams shows that the failed command put no extra step in between.
        f.t.Redo();
        f.t.Undo();
        f.t.Undo();
        f.t.Undo();
        EXPECT_EQ(f.t.Store().TeamCount, 0);
    }
}

// A measure that refuses one text, standing for any failure met while the grid is written.
StringGrid::MeasureFn RefusingMeasure(std::string refused) {
    // The refused text is captured by value, as the measure outlives this call. The match is
    // exact, so refusing "3:1" still lets " 3:1 " with its blanks pass.
    return [refused](std::string_view text) {
        if (text == refused) {
            throw AppError("measure refused " + refused);
        }
        return Measure7(text);
    };
}

TEST(TournamentUndo, AnUndoThatFailsChangesNothingAndCanBeRunAgain) {
    Fixture f;
    f.t.ApplyTeamList({"A", "B"});
    f.t.RecordGame({"A", "B", FieldHomeText(), " 3:1 "});
    const State first = StateOf(f.t);
    f.t.RecordGame({"A", "B", FieldNeutralText(), " 2:0 "});
    const State second = StateOf(f.t);

    // The undo writes " 3:1 " back first and then fails on the goals "3:1".
    f.t.SG().SetMeasure(RefusingMeasure("3:1"));
    // The two games add up to 5:1 for A, so the undo has to write the goals "3:1" again and meets
    // the refusal there. The score cell written before that must be put back to " 2:0 ".
    EXPECT_THROW(f.t.Undo(), AppError);
    ExpectSame(StateOf(f.t), second);
    // The position in the history moves only when the undo is complete; otherwise the second
    // attempt below would take back the wrong command.
    EXPECT_TRUE(f.t.CanUndo());
    EXPECT_FALSE(f.t.CanRedo());
    f.t.SG().SetMeasure(Measure7);
    f.t.Undo();
    ExpectSame(StateOf(f.t), first);

    // Undoing OK measures the table it brings back with the grid's new measure.
    f.t.ApplyTeamList({"X"});
    const State replaced = StateOf(f.t);
    f.t.SG().SetMeasure(RefusingMeasure("A"));
    // The fit refuses "A", a name in the table being brought back, so the table of X has to stay
    // in place with its own cells and widths.
    EXPECT_THROW(f.t.Undo(), AppError);
    ExpectSame(StateOf(f.t), replaced);
    EXPECT_EQ(Cp1251ToUtf8(f.t.UndoText()), "список команд");
    f.t.SG().SetMeasure(Measure7);
    f.t.Undo();
    ExpectSame(StateOf(f.t), first);
}

} // namespace
} // namespace korvalen
