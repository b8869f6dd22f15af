/*
 * Checks the texts that record a team's games: a history string of opponent and score entries,
 * short score texts read by position, and goal and point totals that are kept as text too.
 * AppendGameEntry writes entries and DecodeGames reads them back, while AddGoalsTo and AddPointsTo
 * parse numbers, add them and store decimal text. Totals or scores that cannot be read or added
 * must give a ConvertError and leave the team exactly as it was.
 */
#include "model/GameHistory.h"

#include <gtest/gtest.h>

#include <tuple>

#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {
namespace {

TEST(AppendGameEntryTest, HistoryGrowsByTheDocumentedPattern) {
    std::string history;
    for (const auto& [opponent, score, expected] :
         {std::tuple{"A", "s1", "\\A!s1\\"}, std::tuple{"B", "s2", "\\A!s1\\B!s2\\\\"},
          std::tuple{"C", "s3", "\\A!s1\\B!s2\\\\C!s3\\\\"}}) {
        history = AppendGameEntry(history, opponent, score);
        EXPECT_EQ(history, expected);
    }
}

TEST(AppendGameEntryTest, ScoresWithBlanksAndNamesWithSeparatorsAreCopiedAsTheyAre) {
    EXPECT_EQ(AppendGameEntry("\\A! 3:1 \\", "B", " 2:0 "), "\\A! 3:1 \\B! 2:0 \\\\");
    EXPECT_EQ(AppendGameEntry("", " a!b\\ ", "12:03"), "\\ a!b\\ !12:03\\");
}

TEST(AppendGameEntryTest, InsertsInFrontOfTheLastCharacterWhateverTheHistoryHolds) {
    EXPECT_EQ(AppendGameEntry("", "B", "s"), "\\B!s\\");
    EXPECT_EQ(AppendGameEntry("z", "B", "s"), "\\B!s\\z");
    EXPECT_EQ(AppendGameEntry("xyz", "", ""), "xy\\!\\z");
}

TEST(AddGoalsTest, AddsBothNumbers) {
    const struct {
        const char* zab;
        const char* prop;
        const char* score;
        // The new zab and prop joined by a colon. The score is read by position, two characters, a
        // separator, then two more, so 3-1 works like 3:1. $A is hexadecimal for 10, and 10 + 1 =
        // 11.
        const char* result;
    } cases[] = {
        {"2", "5", " 3:1 ", "5:6"},   {"0", "0", "12:03", "12:3"},  {"0", "0", "3 : 1", "3:1"},
        {"-4", "0", "10:99", "6:99"}, {"$A", "0", " 1:1 ", "11:1"}, {"7", "7", " 0:0 ", "7:7"},
        {"0", "0", " 3-1 ", "3:1"},   {"0", "0", " 3:1", "3:1"},
    };
    for (const auto& c : cases) {
        kom team = NewTeam("A", 1);
        team.zab = c.zab;
        team.prop = c.prop;
        EXPECT_EQ(AddGoalsTo(team, c.score), c.result) << c.score;
        EXPECT_EQ(team.zab + ":" + team.prop, c.result);
    }
}

// The reading order decides which text is blamed: first number, zab, second number, prop. In the
// last case the first sum succeeds and only the second overflows, so both sums must be ready
// before either field is stored.
TEST(AddGoalsTest, FailureNamesTheFirstUnreadableTextAndChangesNothing) {
    const struct {
        const char* zab;
        const char* prop;
        const char* score;
        std::string message;
    } cases[] = {
        {"0", "0", "  :  ", "'' is not a valid integer value"},
        {"0", "0", " 3:  ", "'' is not a valid integer value"},
        {"x", "0", "  :1 ", "'' is not a valid integer value"},  // the first number is read first
        {"z", "0", " 3:  ", "'z' is not a valid integer value"}, // zab before the second number
        {"0", "y", " 3:  ", "'' is not a valid integer value"},  // the second number before prop
        {"0", " 5 ", " 3:1 ", "' 5 ' is not a valid integer value"},
        {"0", "0", "", "'' is not a valid integer value"},
        {"2147483647", "0", " 1:0 ", Win1251("Сумма 2147483647 и 1 выходит за пределы целого числа")},
        {"0", "-2147483648", " 0:-1", Win1251("Сумма -2147483648 и -1 выходит за пределы целого числа")},
    };
    for (const auto& c : cases) {
        kom team = NewTeam("A", 1);
        team.zab = c.zab;
        team.prop = c.prop;
        const kom before = team;
        try {
            AddGoalsTo(team, c.score);
            ADD_FAILURE() << "accepted '" << c.score << "'";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.score;
        }
        EXPECT_EQ(team, before) << c.score;
    }
}

TEST(AddPointsTest, AddsToThePointsAlone) {
    kom team = NewTeam("B", 2);
    team.ochki = "6";
    team.igry = "\\A! 1:0 \\";
    kom expected = team;
    expected.ochki = "9";
    EXPECT_EQ(AddPointsTo(team, 3), "9");
    EXPECT_EQ(team, expected);
    EXPECT_EQ(AddPointsTo(team, 0), "9");
}

TEST(AddPointsTest, RewritesPointsAsPlainDecimalEvenForZero) {
    kom team = NewTeam("A", 1);
    // $10 is hexadecimal for 16; adding 0 still parses the field and rewrites it.
    team.ochki = "  $10";
    EXPECT_EQ(AddPointsTo(team, 0), "16");
}

TEST(AddPointsTest, FailureChangesNothing) {
    // The last text is a valid number, but 2147483646 + 3 passes the 32-bit maximum.
    for (const char* points : {"", "abc", "2147483646"}) {
        kom team = NewTeam("A", 1);
        team.ochki = points;
        const kom before = team;
        EXPECT_THROW(AddPointsTo(team, 3), ConvertError) << points;
        EXPECT_EQ(team, before);
    }
}

// The text is read backwards, except that two neighbouring digits keep their order: 12:03 becomes
// 03:12, not 30:21. Blanks move along with the rest, so ' 3:1' becomes '1:3 '.
TEST(ReverseTextTest, SeenFromTheOtherTeam) {
    const struct {
        const char* score;
        const char* reversed;
    } cases[] = {
        {" 3:1 ", " 1:3 "}, {"3 :1 ", " 1: 3"}, {"12:03", "03:12"}, {"12:3 ", " 3:12"},
        {"  :  ", "  :  "}, {"1 : 2", "2 : 1"}, {"", ""},           {"abc", "cba"},
        {" 3:1", "1:3 "},   {"12-34", "34-12"}, {"a1:2b", "b2:1a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReverseText(c.score), c.reversed) << "'" << c.score << "'";
    }
}

// The history is cut at backslashes. A piece without ! is skipped; otherwise the first ! ends the
// name, so a!b!c gives the name a and the score b!c. Scores are trimmed but names are not.
TEST(DecodeGamesTest, Entries) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::string history;
        Pairs entries;
    } cases[] = {
        {"", {}},
        {"\\A! 3:1 \\B! 2:0 \\\\", {{"A", "3:1"}, {"B", "2:0"}}},
        {"\\A! 3:1 \\B!12:03\\\\", {{"A", "3:1"}, {"B", "12:03"}}},
        {"\\ A !\t3:1\r\\", {{" A ", "3:1"}}},
        {"\\!s\\", {{"", "s"}}},
        {"\\a!b!c\\", {{"a", "b!c"}}},
        {"\\nobang\\\\A!1\\", {{"A", "1"}}},
        {"X!1\\Y!2", {{"X", "1"}, {"Y", "2"}}},
        {"\\\\\\", {}},
        {"\\A!\\", {{"A", ""}}},
        // A name holding a backslash is cut inside the name.
        {"\\a\\b! 1:0 \\", {{"b", "1:0"}}},
    };
    for (const auto& c : cases) {
        Pairs got;
        for (const GameEntry& e : DecodeGames(c.history)) {
            got.emplace_back(std::string(e.opponent), std::string(e.score));
        }
        EXPECT_EQ(got, c.entries) << c.history;
    }
}

TEST(DecodeGamesTest, ReadsBackWhatAppendGameEntryWrote) {
    const std::string zenit = Win1251("Зенит");
    const struct {
        std::string opponent;
        const char* score;
    } games[] = {{"A", " 3:1 "}, {" B ", "12:03"}, {zenit, "3 :1 "}, {"A", " 0:2 "}, {" B ", "  :  "}};
    std::string history;
    for (const auto& g : games) {
        history = AppendGameEntry(history, g.opponent, g.score);
    }
    const std::vector<GameEntry> entries = DecodeGames(history);
    // Has to stop the test on a mismatch, because the loop below indexes games by the number of
    // entries.
    ASSERT_EQ(entries.size(), std::size(games));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].opponent, games[i].opponent);
        // Appending keeps the blanks and decoding trims them, so the written score is trimmed for
        // the comparison.
        EXPECT_EQ(entries[i].score, Trim(games[i].score));
    }
}

TEST(ScoreTextTest, NumbersAreTheTrimmedPlaces) {
    // The first number is the first two characters and the second is what follows the third, so a
    // short text yields a short or empty number instead of an error.
    EXPECT_EQ(ScoreFirstText("12:03"), "12");
    EXPECT_EQ(ScoreSecondText("12:03"), "03");
    EXPECT_EQ(ScoreFirstText(" 3:1 "), "3");
    EXPECT_EQ(ScoreSecondText(" 3:1 "), "1");
    EXPECT_EQ(ScoreFirstText("  :  "), "");
    EXPECT_EQ(ScoreSecondText("12:"), "");
    EXPECT_EQ(ScoreSecondText("12:4"), "4");
    EXPECT_EQ(ScoreFirstText(""), "");
}

} // namespace
} // namespace korvalen
