/*
 * Checks how entered games become results: GoalsOf reads two numbers from a score text, and
 * ResultsOf combines them with the field to tell who played at home.
 */
#include "season/GameResults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalen {
namespace {

TEST(Results, GoalsOfTheScoreEditsPlacesAndOfTrimmedTexts) {
    // Padded and trimmed forms read alike, a blank or absent number counts as 0, and a dash also
    // parts the goals.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {" 3:1 ", {3, 1}}, {"12:03", {12, 3}}, {"3 :1 ", {3, 1}}, {"12:3 ", {12, 3}},
        {"3:1", {3, 1}},   {"12:3", {12, 3}},  {"  :  ", {0, 0}}, {" 3:  ", {3, 0}},
        {"", {0, 0}},      {"7", {7, 0}},      {"2-0", {2, 0}},
    };
    for (const auto& [score, goals] : cases) {
        EXPECT_EQ(GoalsOf(score), goals) << "'" << score << "'";
    }
}

TEST(Results, TheFieldSaysWhoWasAtHome) {
    // The field is seen from the winner's side: in the second game winner 1 played away, so loser
    // 0 was at home. A neutral game has no home team, shown as -1.
    const std::vector<Game> games{{1, 0, 2, " 3:1 ", Field::Home, 0},
                                  {2, 1, 0, "12:03", Field::Away, 0},
                                  {3, 2, 2, " 1:0 ", Field::Neutral, 0}};
    const std::vector<Result> results = ResultsOf(games);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].Home(), 0);
    EXPECT_EQ(results[0].Away(), 2);
    EXPECT_EQ(results[0].winnerGoals, 3);
    EXPECT_EQ(results[0].loserGoals, 1);
    EXPECT_EQ(results[1].Home(), 0);
    EXPECT_EQ(results[1].Away(), 1);
    EXPECT_EQ(results[1].winnerGoals, 12);
    EXPECT_EQ(results[2].Home(), -1);
    EXPECT_EQ(results[2].ground, Ground::Neutral);
}

} // namespace
} // namespace korvalen
