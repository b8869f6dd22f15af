#include "season/HistoryReading.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grid/StringGrid.h"
#include "model/Cp1251.h"
#include "model/GameHistory.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"

namespace korvalen {
namespace {

TEST(HistoryReading, EveryEntryIsAGameAtTheRowsGroundWonByTheScore) {
    TeamStore store;
    StringGrid SG;
    ResetTable(SG);
    ApplyTeamList(store, SG, {"A", "B", "C"});
    const NameIndex names(store.Teams.data(), store.TeamCount);
    RecordGame(store, SG, names, {"A", "B", FieldHomeText(), " 3:1 "});    // in A's row
    RecordGame(store, SG, names, {"C", "A", FieldAwayText(), "12:03"});    // in A's row, as 03:12
    RecordGame(store, SG, names, {"B", "C", FieldNeutralText(), " 2:0 "}); // in both rows
    const std::vector<Result> results = ResultsFromHistories(store);
    const std::vector<Result> expected{{0, 1, 3, 1, Ground::WinnerHome},
                                       {2, 0, 12, 3, Ground::LoserHome},
                                       {1, 2, 2, 0, Ground::WinnerHome},
                                       {1, 2, 2, 0, Ground::LoserHome}};
    EXPECT_EQ(results, expected);
}

TEST(HistoryReading, EntriesNoGameCanBeMadeOfAreLeftOutAndEqualNumbersGoToTheRow) {
    TeamStore store;
    store.BuildFromNames({"A", "B", "B"}, 1);
    store.Teams[0].igry = "\\X! 3:1 \\B! 2:2 \\\\B!  : 1\\\\B!4\\\\B!3:1\\\\B!12:03\\\\";
    const std::vector<Result> results = ResultsFromHistories(store);
    // The unknown X, the blank number, the score without a second number and the three places
    // that hold no five-place score make no game; B is the last team of the name.
    const std::vector<Result> expected{{0, 2, 2, 2, Ground::WinnerHome}, {0, 2, 12, 3, Ground::WinnerHome}};
    EXPECT_EQ(results, expected);
}

// A big table is read on several threads; its games come as one thread gives them.
TEST(HistoryReading, ThreadsGiveTheGamesOfOneThreadInTheSameOrder) {
    std::vector<std::string> names;
    for (int t = 0; t < 3000; ++t) {
        names.push_back("T" + std::to_string(t));
    }
    TeamStore store;
    store.BuildFromNames(names, 1);
    std::mt19937 random(3000);
    for (int t = 0; t < store.TeamCount; ++t) {
        std::string history;
        for (int g = static_cast<int>(random() % 9); g > 0; --g) {
            const std::string score = " " + std::to_string(random() % 10) + ":" + std::to_string(random() % 10) + " ";
            history = AppendGameEntry(history, names[random() % names.size()], score);
        }
        store.Teams[t].igry = history;
    }
    const std::vector<Result> one = ResultsFromHistories(store, 1);
    ASSERT_GT(one.size(), 9000u);
    EXPECT_EQ(ResultsFromHistories(store, 7), one);
    EXPECT_EQ(ResultsFromHistories(store), one);
}

} // namespace
} // namespace korvalen
