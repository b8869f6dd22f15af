/*
 * Records games into tables of two or three teams through a small fixture and compares what the
 * grid shows, and what the team records hold, with texts written out by hand. The fixture ties
 * together the store, the grid and the name index that every recording needs, and turns UTF-8
 * names and fields into Windows-1251 on the way in. Games accumulate within a test, so each
 * expected row depends on the games before it. Accepted games are checked by field, score form,
 * self-play and duplicate names; refused ones must leave the records and the grid exactly as they
 * were.
 */
#include "tables/RecordGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/GridTestSupport.h"
#include "tables/CrossTable.h"

namespace korvalen {
namespace {

using testing::LiteralFit;
using testing::Measure7;
using testing::Picture;
using testing::RecordingObserver;
using testing::RowUtf8;
using testing::Widths;
using Row = std::vector<std::string>;

// A fresh table of new teams as OK in the team list window leaves it.
struct Table {
    TeamStore store;
    StringGrid SG{Measure7};

    explicit Table(const std::vector<std::string>& names) {
        ResetTable(SG);
        std::vector<std::string> cp;
        for (const auto& name : names) {
            cp.push_back(Win1251(name));
        }
        ApplyTeamList(store, SG, cp);
        // Built after ApplyTeamList has put the teams in the store, since it is made from that
        // array and count. The tests never replace the list afterwards, so this one index serves
        // every later Record.
        index = NameIndex(store.Teams.data(), store.TeamCount);
    }

    GameOutcome Record(const std::string& winner, const std::string& loser, const std::string& field,
                       const std::string& score) {
        // The score goes in unconverted: the tests pass only digits, colons and blanks, which have
        // the same bytes in UTF-8 and Windows-1251.
        return RecordGame(store, SG, index,
                          GameInput{Win1251(winner), Win1251(loser), Win1251(field), score});
    }

    NameIndex index;
};

TEST(RecordGame, WorkedExampleStepByStep) {
    Table t({"A", "B"});

    // A beat B at home.
    EXPECT_FALSE(t.Record("A", "B", "на своём", " 3:1 ").label6.has_value());
    // A row reads number, name, one cell per team, goals, points: with two teams, six columns. The
    // cell keeps the score as typed, blanks included, while the goals are sums.
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", " 3:1 ", "3:1", "3"}));
    EXPECT_EQ(RowUtf8(t.SG, 2), (Row{"2", "B", "", "", "1:3", "0"}));
    EXPECT_EQ(t.store.Teams[0].igry, "\\B! 3:1 \\");
    EXPECT_EQ(t.store.Teams[1].igry, "");
    EXPECT_EQ(Widths(t.SG), LiteralFit(t.SG));

    // A beat B away: the game is shown in B's row, from B's side.
    t.Record("A", "B", "на чужом", " 2:0 ");
    // Goals add up whatever the field: 3:1 and 2:0 give A 5:1, and B the mirror 1:5. Each win adds
    // 3 points.
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", " 3:1 ", "5:1", "6"}));
    EXPECT_EQ(RowUtf8(t.SG, 2), (Row{"2", "B", "0:2", "", "1:5", "0"}));
    EXPECT_EQ(t.store.Teams[0].igry, "\\B! 3:1 \\");
    EXPECT_EQ(t.store.Teams[1].igry, "\\A! 0:2 \\");
    EXPECT_EQ(t.store.Teams[1].zab, "1");
    EXPECT_EQ(t.store.Teams[1].prop, "5");

    // A second home game overwrites the cell and adds a second entry.
    t.Record("A", "B", "на своём", " 1:0 ");
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", " 1:0 ", "6:1", "9"}));
    // The first entry is closed by one backslash and the next by two. The overwritten 3:1 stays in
    // the history and in the totals: 3+2+1 goals against 1, and 9 points.
    EXPECT_EQ(t.store.Teams[0].igry, "\\B! 3:1 \\B! 1:0 \\\\");
    EXPECT_EQ(Widths(t.SG), LiteralFit(t.SG));
}

TEST(RecordGame, ReportsOnlyTheCellsAndWidthsItChanged) {
    Table t({"A", "B", "C"});
    t.Record("A", "B", "на своём", " 1:0 ");
    RecordingObserver observer(t.SG);
    t.SG.SetObserver(&observer);
    t.Record("C", "A", "на своём", "12:03");
    // Cells are named column first, then row. A already has 1:0 and 3 points, so losing 3:12 makes
    // its goals 4:12, and its points cell is reported although it still reads 3. Column 2 gets its
    // first five-character score and widens to 40; the four-character goals bring column 5 to 33.
    // Column 6 holds single digits as before, so no width is reported for it.
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"cell 2,3=12:03", "cell 5,3=12:3", "cell 5,1=4:12", "cell 6,3=3",
                                        "cell 6,1=3", "width 2=40", "width 5=33"}));
}

TEST(RecordGame, NeutralFieldShowsTheGameInBothRows) {
    Table t({"A", "B"});
    const GameOutcome outcome = t.Record("A", "B", "на нейтральном", " 3:1 ");
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", " 3:1 ", "3:1", "3"}));
    EXPECT_EQ(RowUtf8(t.SG, 2), (Row{"2", "B", "1:3", "", "1:3", "0"}));
    EXPECT_EQ(t.store.Teams[0].igry, "\\B! 3:1 \\");
    EXPECT_EQ(t.store.Teams[1].igry, "\\A! 1:3 \\");
    // Only a neutral game returns this text among the cases here; home and away games leave it
    // unset.
    EXPECT_EQ(outcome.label6, t.store.Teams[0].igry);
}

struct FieldCase {
    const char* name;
    std::string field; // UTF-8
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class AwayField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AwayField, RecordsTheGameInTheLosersRow) {
    Table t({"A", "B"});
    EXPECT_FALSE(t.Record("B", "A", GetParam().field, "12:03").label6.has_value());
    // The score is turned round as text, so 12:03 becomes 03:12 with its zero, but the goals are
    // added as numbers and show 3:12. The winner's row gets no score cell, only goals and points.
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", "03:12", "3:12", "0"}));
    EXPECT_EQ(RowUtf8(t.SG, 2), (Row{"2", "B", "", "", "12:3", "3"}));
    EXPECT_EQ(t.store.Teams[0].igry, "\\B!03:12\\");
    EXPECT_EQ(t.store.Teams[1].igry, "");
}

// Any field text other than the exact home and neutral ones counts as away here: a capital letter
// or a trailing blank is enough to miss the home case.
INSTANTIATE_TEST_SUITE_P(RecordGame, AwayField,
                         ::testing::Values(FieldCase{"Away", "на чужом"}, FieldCase{"Initial", "-"},
                                           FieldCase{"CapitalHome", "На своём"}, FieldCase{"Empty", ""},
                                           FieldCase{"HomeWithBlank", "на своём "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordGame, TwoDigitScoreAtHome) {
    Table t({"A", "B"});
    t.Record("B", "A", "на своём", "12:03");
    EXPECT_EQ(RowUtf8(t.SG, 2), (Row{"2", "B", "12:03", "", "12:3", "3"}));
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", "", "3:12", "0"}));
}

TEST(RecordGame, AGameAgainstItselfChangesTheOneTeamTwice) {
    Table t({"A", "B"});
    t.Record("A", "A", "на своём", " 3:1 ");
    // The one team is both winner and loser, so it takes both sides of the score: 3+1 scored, 1+3
    // conceded, and 3+0 points.
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", " 3:1 ", "", "4:4", "3"}));
    EXPECT_EQ(t.store.Teams[0].igry, "\\A! 3:1 \\");

    const GameOutcome outcome = t.Record("A", "A", "на нейтральном", " 2:0 ");
    // Both sides of the neutral game go to the same cell, and the loser's 0:2 is what remains. The
    // goals grow by 2 on each side, from 4:4 to 6:6.
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "0:2", "", "6:6", "6"}));
    // Label6 shows the history after the winner's entry only.
    EXPECT_EQ(outcome.label6, "\\A! 3:1 \\A! 2:0 \\\\");
    EXPECT_EQ(t.store.Teams[0].igry, "\\A! 3:1 \\A! 2:0 \\\\A! 0:2 \\\\");
    EXPECT_EQ(t.store.Teams[1], NewTeam("B", 2));
}

TEST(RecordGame, DuplicateNamesTakeTheLaterTeam) {
    Table t({"A", "A", "B"});
    t.Record("A", "B", "на своём", " 1:0 ");
    EXPECT_EQ(RowUtf8(t.SG, 1), (Row{"1", "A", "", "", "", "", ""}));
    // The game goes wholly to the second A; the first keeps a bare row. As an opponent, too, the
    // name means the second A, so B's later win lands in column 3 of row 3.
    EXPECT_EQ(RowUtf8(t.SG, 2), (Row{"2", "A", "", "", " 1:0 ", "1:0", "3"}));
    t.Record("B", "A", "на своём", " 2:0 ");
    EXPECT_EQ(RowUtf8(t.SG, 3), (Row{"3", "B", "", " 2:0 ", "", "2:1", "3"}));
    EXPECT_EQ(t.store.Teams[0], NewTeam("A", 1));
}

struct Refusal {
    const char* name;
    // Spoils the store before the refused call; left empty where the bad input is in the arguments
    // themselves.
    std::function<void(TeamStore&)> prepare;
    std::string winner, loser, field, score; // UTF-8
    std::string message;                     // UTF-8
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class RecordRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RecordRefusal, ChangesNothing) {
    const Refusal& c = GetParam();
    Table t({"A", "B", "C"});
    // Gives A and B cells, histories and totals first, so that a partial change would show against
    // real content and not only against blanks.
    t.Record("A", "B", "на нейтральном", " 2:1 ");
    if (c.prepare) {
        c.prepare(t.store);
    }
    // Copied after the preparation, so the spoiled field is part of what must survive the refusal.
    const TeamStore before = t.store;
    const auto picture = Picture(t.SG);
    try {
        t.Record(c.winner, c.loser, c.field, c.score);
        // Reached only if nothing was thrown; without it a game wrongly accepted could go
        // unnoticed until the comparisons below.
        ADD_FAILURE() << "recorded";
    } catch (const AppError& e) {
        EXPECT_EQ(Cp1251ToUtf8(e.what()), c.message);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.store.Teams[i], before.Teams[i]) << "team " << i;
    }
    EXPECT_EQ(Picture(t.SG), picture);
}

// The lambda captures by copy because it runs later, inside the test, when the arguments given
// here are gone.
auto SetField(int team, std::string kom::*field, std::string value) {
    return [=](TeamStore& store) {
        store.Teams[team].*field = value;
    };
}

// Where two values are bad, the expected message fixes which is read first: a blank score is
// reported before the winner's unreadable goals. The overflow cases sit at the edge of a 32-bit
// int: 2147483646 + 3 and 2147483647 + 1 both pass 2147483647. The last case shows that names are
// matched by case, since "b" does not find "B".
INSTANTIATE_TEST_SUITE_P(
    RecordGame, RecordRefusal,
    ::testing::Values(
        Refusal{"BlankScoreHome", {}, "A", "C", "на своём", "  :  ", "'' is not a valid integer value"},
        Refusal{"BlankScoreAway", {}, "A", "C", "на чужом", "  :  ", "'' is not a valid integer value"},
        Refusal{
            "BlankScoreNeutral", {}, "A", "C", "на нейтральном", "  :  ", "'' is not a valid integer value"},
        Refusal{"BlankSecondNumber", {}, "C", "A", "на своём", " 3:  ", "'' is not a valid integer value"},
        Refusal{"BadWinnerGoals", SetField(0, &kom::zab, "x"), "A", "B", "на своём", " 1:0 ",
                "'x' is not a valid integer value"},
        Refusal{"BlankBeatsBadGoals", SetField(0, &kom::zab, "x"), "A", "B", "на своём", "  :0 ",
                "'' is not a valid integer value"},
        Refusal{"BadLoserConceded", SetField(1, &kom::prop, ""), "A", "B", "на нейтральном", " 1:0 ",
                "'' is not a valid integer value"},
        Refusal{"BadLoserPoints", SetField(1, &kom::ochki, "abc"), "A", "B", "-", " 1:0 ",
                "'abc' is not a valid integer value"},
        Refusal{"WinnerGoalsBeforeLoserPoints",
                [](TeamStore& s) {
                    // Both fields are unreadable, so the message tells the order: the winner's
                    // conceded goals are read before the loser's points.
                    s.Teams[0].prop = "bad";
                    s.Teams[1].ochki = "worse";
                },
                "A", "B", "-", " 1:0 ", "'bad' is not a valid integer value"},
        Refusal{"PointsOverflow", SetField(0, &kom::ochki, "2147483646"), "A", "B", "на своём", " 1:0 ",
                "Сумма 2147483646 и 3 выходит за пределы целого числа"},
        Refusal{"GoalsOverflow", SetField(1, &kom::prop, "2147483647"), "A", "B", "на своём", " 1:0 ",
                "Сумма 2147483647 и 1 выходит за пределы целого числа"},
        Refusal{"UnknownWinner", {}, "Я", "B", "на своём", " 1:0 ", "Команда \"Я\" не найдена в таблице"},
        Refusal{"UnknownLoser", {}, "A", "b", "на своём", " 1:0 ", "Команда \"b\" не найдена в таблице"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen
