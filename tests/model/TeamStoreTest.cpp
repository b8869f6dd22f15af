/*
 * Checks the fixed-size team table: Teams has MaxTeams records from construction on, and TeamCount
 * says how many from the front are in use. BuildFromNames and ReplaceTeams overwrite the front and
 * set the count, leaving the records behind it as they were. Both must refuse a list that is too
 * long before they change anything. NewTeam supplies expected records for the comparisons.
 */
#include "model/TeamStore.h"

#include <gtest/gtest.h>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {
namespace {

std::vector<std::string> Names(int count, const std::string& prefix = "T") {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

TEST(TeamStoreTest, StartsEmpty) {
    const TeamStore store;
    EXPECT_EQ(store.TeamCount, 0);
    EXPECT_EQ(store.Teams.size(), static_cast<std::size_t>(MaxTeams));
    EXPECT_EQ(store.CurTeam, kom{});
    EXPECT_EQ(store.Teams[0], kom{});
    EXPECT_EQ(store.Teams[MaxTeams - 1], kom{});
}

TEST(TeamStoreTest, NewTeamRecord) {
    EXPECT_EQ(NewTeam("North", 1), (kom{"1", "North", "", "0", "0", "0"}));
    EXPECT_EQ(NewTeam("", 0), (kom{"0", "", "", "0", "0", "0"}));
    EXPECT_EQ(NewTeam(" a|b\\! ", 6001), (kom{"6001", " a|b\\! ", "", "0", "0", "0"}));
}

// A team's number is the start plus its position: from 1 the three names get 1, 2 and 3, from 0
// the first gets 0.
TEST(TeamStoreTest, BuildFromNamesNumbersFromTheGivenStart) {
    TeamStore store;
    store.BuildFromNames({"A", "B", "A"}, 1);
    EXPECT_EQ(store.TeamCount, 3);
    EXPECT_EQ(store.Teams[0], NewTeam("A", 1));
    EXPECT_EQ(store.Teams[2], NewTeam("A", 3)); // equal names stay separate teams
    store.BuildFromNames({"A"}, 0);
    EXPECT_EQ(store.Teams[0], NewTeam("A", 0));
}

TEST(TeamStoreTest, ShorterListKeepsTheOldRecordsPastTheNewCount) {
    TeamStore store;
    store.BuildFromNames(Names(8, "old"), 1);
    // Points that no fresh record has, so a rebuild that reset the slots past the new count would
    // show.
    store.Teams[6].ochki = "12";
    store.BuildFromNames(Names(5, "new"), 1);
    EXPECT_EQ(store.TeamCount, 5);
    EXPECT_EQ(store.Teams[4], NewTeam("new4", 5));
    EXPECT_EQ(store.Teams[5], NewTeam("old5", 6));
    EXPECT_EQ(store.Teams[6].ochki, "12");
    EXPECT_EQ(store.Teams[7], NewTeam("old7", 8));
}

TEST(TeamStoreTest, ExactlyCapacityFillsEverySlot) {
    TeamStore store;
    store.BuildFromNames(Names(MaxTeams), 1);
    EXPECT_EQ(store.TeamCount, MaxTeams);
    // Position 6000 counted from 1 gives number 6001, which is MaxTeams.
    EXPECT_EQ(store.Teams[MaxTeams - 1], NewTeam("T6000", 6001));
    EXPECT_EQ(store.Teams.size(), static_cast<std::size_t>(MaxTeams));
}

TEST(TeamStoreTest, OneTeamTooManyIsRefusedBeforeAnythingChanges) {
    TeamStore store;
    store.BuildFromNames({"keep"}, 1);
    // A full copy, so that a partial write to a slot shows below even if the count stayed at 1.
    const TeamStore before = store;

    EXPECT_THROW(store.BuildFromNames(Names(MaxTeams + 1), 1), CapacityError);
    std::vector<kom> records(MaxTeams + 1, NewTeam("x", 1));
    EXPECT_THROW(store.ReplaceTeams(records), CapacityError);

    EXPECT_EQ(store.TeamCount, 1);
    EXPECT_EQ(store.Teams, before.Teams);
    EXPECT_EQ(store.Teams.size(), static_cast<std::size_t>(MaxTeams));
}

TEST(TeamStoreTest, CapacityMessageSaysTheLimitInRussian) {
    try {
        CheckCapacity(6002);
        FAIL() << "6002 accepted";
    } catch (const CapacityError& e) {
        // The message is in code page 1251 and the literal below in UTF-8, so the search needs the
        // conversion first.
        const std::string message = Cp1251ToUtf8(e.what());
        EXPECT_NE(message.find("не более 6001 команды"), std::string::npos) << message;
    }
    EXPECT_NO_THROW(CheckCapacity(6001));
    EXPECT_NO_THROW(CheckCapacity(0));
}

TEST(TeamStoreTest, ReplaceTeamsMovesRecordsIn) {
    TeamStore store;
    store.BuildFromNames(Names(3), 1);
    store.ReplaceTeams({kom{"9", "Z", "h", "1", "2", "3"}});
    EXPECT_EQ(store.TeamCount, 1);
    EXPECT_EQ(store.Teams[0], (kom{"9", "Z", "h", "1", "2", "3"}));
    // One record came in, so slot 1 still holds T1 behind the count.
    EXPECT_EQ(store.Teams[1], NewTeam("T1", 2));
    store.ReplaceTeams({});
    EXPECT_EQ(store.TeamCount, 0);
}

} // namespace
} // namespace korvalen
