// The season's games: held in slots that do not move, emptied and filled again under their own
// numbers, appended in batches made on other threads.

#include "gamefile/Season.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gamefile/SeasonRecords.h"
#include "gamefile/SeasonTestSupport.h"

namespace korvalen {
namespace {

using testing::RandomSeason;

Season Teams(int teams) {
    Season season;
    for (int i = 1; i <= teams; ++i) {
        season.AppendTeam({i, std::to_string(i), "T" + std::to_string(i)});
    }
    return season;
}

SeasonGame GameOf(std::int64_t id, std::int64_t winner, std::int64_t loser) {
    // Any number, below one or near the end of the range, gives some field and some time.
    const std::int64_t kind = (id % 3 + 3) % 3;
    return {id, winner, loser, " 3:1 ", static_cast<Field>(kind), 1000 + kind};
}

// Checks that `season` holds exactly `expected`, in entry order both ways, each found by its number,
// and that every team's list holds the pointers to its own games in entry order.
void ExpectHolds(const Season& season, const std::map<std::int64_t, SeasonGame>& expected) {
    ASSERT_EQ(season.Games().size(), expected.size());
    EXPECT_EQ(season.Games().empty(), expected.empty());
    ASSERT_TRUE(std::equal(season.Games().begin(), season.Games().end(), expected.begin(), expected.end()));
    ASSERT_TRUE(std::equal(season.Games().rbegin(), season.Games().rend(), expected.rbegin(), expected.rend()));
    EXPECT_EQ(season.NextGameId(), expected.empty() ? 1 : expected.rbegin()->first + 1);
    // Each game found by its number, in its own slot (a mismatch named by its number).
    for (const auto& [id, game] : season.Games()) {
        const SeasonGame* found = season.FindGame(id);
        if (found != &game || &season.Games().at(id) != &game || &season.Games().find(id)->second != &game) {
            ADD_FAILURE() << "game " << id << " is not found where it is";
            return;
        }
        // The games from a number on, over the empty slots.
        const auto next = expected.upper_bound(id);
        const auto from = season.Games().upper_bound(id);
        if ((next == expected.end()) != (from == season.Games().end()) ||
            (next != expected.end() && from->first != next->first) || season.Games().lower_bound(id)->first != id) {
            ADD_FAILURE() << "the games from " << id << " on are not those after it";
            return;
        }
    }
    for (int position = 0; position < season.TeamCount(); ++position) {
        const std::int64_t team = season.Teams()[position].id;
        std::vector<const SeasonGame*> played;
        for (const auto& [id, game] : season.Games()) {
            if (game.winner == team || game.loser == team) {
                played.push_back(season.FindGame(id));
            }
        }
        EXPECT_EQ(season.GamesOf(position), played) << "team " << team;
    }
}

TEST(SeasonGames, AGameTakenAwayLeavesAHoleThatItsOwnNumberFills) {
    Season season = Teams(4);
    std::map<std::int64_t, SeasonGame> expected;
    for (std::int64_t id = 1; id <= 10; ++id) {
        expected[id] = GameOf(id, 1 + id % 4, 1 + (id + 1) % 4);
        season.AddGame(expected[id]);
    }
    std::map<std::int64_t, const SeasonGame*> where;
    for (const auto& [id, game] : season.Games()) {
        where[id] = &game;
    }
    const struct Case {
        const char* what;
        std::vector<std::int64_t> removed;
        std::int64_t nextGameId;
    } cases[] = {
        {"one in the middle", {5}, 11},
        {"the first ones", {1, 2}, 11},
        {"the last", {10}, 10},
        {"the last after the one before it", {9, 10}, 9},
        {"the one before the last, then the last", {10, 8, 9}, 8},
        {"every other", {2, 4, 6, 8, 10}, 10},
        {"all", {3, 1, 2, 4, 5, 6, 7, 8, 9, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeasonEdit edit;
        std::map<std::int64_t, SeasonGame> left = expected;
        for (std::int64_t id : c.removed) {
            edit.removeGames.push_back(expected.at(id));
            left.erase(id);
        }
        season.Apply(edit);
        ExpectHolds(season, left);
        EXPECT_EQ(season.NextGameId(), c.nextGameId);
        for (std::int64_t id : c.removed) {
            EXPECT_EQ(season.FindGame(id), nullptr);
            EXPECT_EQ(season.Games().count(id), 0u);
            EXPECT_THROW(season.Games().at(id), std::out_of_range);
        }
        // Undone: the games come back under their numbers, in their places, and no other game moved.
        season.Apply(edit.Inverse());
        ExpectHolds(season, expected);
        for (const auto& [id, game] : season.Games()) {
            if (std::find(c.removed.begin(), c.removed.end(), id) == c.removed.end()) {
                EXPECT_EQ(&game, where[id]) << id;
            }
        }
        for (const auto& [id, game] : season.Games()) {
            where[id] = &game;
        }
    }
    // A correction is the game taken away and put in again under its number.
    SeasonEdit correction;
    correction.removeGames.push_back(expected.at(4));
    SeasonGame corrected = GameOf(4, 3, 2);
    corrected.score = "12:03";
    correction.addGames.push_back(corrected);
    season.Apply(correction);
    expected[4] = corrected;
    ExpectHolds(season, expected);
    EXPECT_EQ(season.FindGame(4), where[4]);
}

TEST(SeasonGames, AGameUnderANumberThatNeverHadASlotGoesToItsPlace) {
    Season season = Teams(3);
    std::map<std::int64_t, SeasonGame> expected;
    for (std::int64_t id : {2, 4, 6, 8}) {
        expected[id] = GameOf(id, 1 + id % 3, 1 + (id + 1) % 3);
        season.AddGame(expected[id]);
    }
    // One game by itself, then several in one edit, before, between and after those held.
    expected[5] = GameOf(5, 3, 3);
    season.AddGame(expected[5]);
    ExpectHolds(season, expected);
    SeasonEdit edit;
    for (std::int64_t id : {9, 1, 7, 3}) {
        expected[id] = GameOf(id, 1 + id % 3, 1 + (id * 2) % 3);
        edit.addGames.push_back(expected[id]);
    }
    season.Apply(edit);
    ExpectHolds(season, expected);
    // The season goes on as before: a number taken is refused, a game after every other appended.
    EXPECT_THROW(season.AddGame(GameOf(7, 1, 2)), std::invalid_argument);
    ExpectHolds(season, expected);
    expected[10] = GameOf(10, 1, 2);
    season.AddGame(expected[10]);
    season.Apply(edit.Inverse());
    for (std::int64_t id : {9, 1, 7, 3}) {
        expected.erase(id);
    }
    ExpectHolds(season, expected);
}

TEST(SeasonGames, NumbersFarApartAndBelowOneAreKeptInOrder) {
    constexpr std::int64_t far = std::int64_t{1} << 62;
    const std::int64_t ids[] = {7, -far, far, 0, -1, std::numeric_limits<std::int64_t>::max() - 1,
                                std::numeric_limits<std::int64_t>::min(), 8};
    Season season = Teams(2);
    std::map<std::int64_t, SeasonGame> expected;
    for (std::int64_t id : ids) {
        expected[id] = GameOf(id, 1, 2);
        season.AddGame(expected[id]);
        ExpectHolds(season, expected);
    }
    for (std::int64_t absent : {std::int64_t{1}, std::int64_t{6}, std::int64_t{9}, far - 1, -far + 1, far + 1}) {
        EXPECT_EQ(season.FindGame(absent), nullptr) << absent;
    }
}

// Random changes against a map of the same games: after each the season holds what the map holds,
// and the games that were not touched stay where they were, unless a game came in under a number
// that has no slot (a number below every other, or one whose empty slot went when the games moved).
TEST(SeasonGames, RandomChangesKeepTheGamesTheirOrderAndTheirPlaces) {
    std::mt19937 random(5);
    Season season = Teams(6);
    std::map<std::int64_t, SeasonGame> expected;
    std::vector<SeasonGame> removed;
    // The numbers of removed games whose slots went when the games moved.
    std::set<std::int64_t> slotless;
    for (int step = 0; step < 1500; ++step) {
        std::map<std::int64_t, const SeasonGame*> where;
        for (const auto& [id, game] : season.Games()) {
            where[id] = &game;
        }
        SeasonEdit edit;
        bool moves = false;
        const int what = static_cast<int>(random() % 20);
        const auto team = [&] { return static_cast<std::int64_t>(1 + random() % 6); };
        if (what < 8 || expected.empty()) {
            edit.addGames.push_back(GameOf(season.NextGameId(), team(), team()));
        } else if (what < 13) {
            auto it = expected.begin();
            std::advance(it, random() % expected.size());
            edit.removeGames.push_back(it->second);
            removed.push_back(it->second);
        } else if (what < 18 && !removed.empty()) {
            const std::size_t at = random() % removed.size();
            const SeasonGame back = removed[at];
            removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(at));
            if (expected.count(back.id) == 0) {
                edit.addGames.push_back(back);
                moves = slotless.erase(back.id) != 0 && !expected.empty() && back.id < expected.rbegin()->first;
            }
        } else if (what == 18) {
            edit.addGames.push_back(GameOf(-1000000 - step, team(), team()));
            moves = true;
        } else {
            // A copy: equal, with its own slots and its own lists.
            const Season copy = season;
            EXPECT_EQ(copy, season);
            for (const auto& [id, game] : copy.Games()) {
                ASSERT_NE(&game, season.FindGame(id));
            }
            ExpectHolds(copy, expected);
        }
        season.Apply(edit);
        for (const SeasonGame& game : edit.removeGames) {
            expected.erase(game.id);
        }
        for (const SeasonGame& game : edit.addGames) {
            expected[game.id] = game;
        }
        if (moves) {
            for (const SeasonGame& game : removed) {
                slotless.insert(game.id);
            }
        }
        ExpectHolds(season, expected);
        if (::testing::Test::HasFatalFailure()) {
            FAIL() << "step " << step;
        }
        if (!moves) {
            for (const auto& [id, game] : season.Games()) {
                if (where.count(id) != 0) {
                    ASSERT_EQ(&game, where[id]) << "step " << step << ", game " << id;
                }
            }
        }
    }
}

TEST(SeasonGames, ACopyIsItsOwnAndEqualityIgnoresWhereTheGamesLie) {
    std::mt19937 random(3);
    const Season fresh = RandomSeason(random, 6, 50);
    // The same games, some taken away and put back, some of their slots emptied at the end.
    Season changed = fresh;
    SeasonEdit away;
    for (std::int64_t id : {3, 17, 40, 50}) {
        away.removeGames.push_back(*changed.FindGame(id));
    }
    changed.Apply(away);
    EXPECT_NE(changed, fresh);
    changed.Apply(away.Inverse());
    EXPECT_EQ(changed, fresh);
    // A copy of a season with holes keeps them: the games put back into it move no other game.
    // Changing the copy leaves the season it was taken from alone.
    changed.Apply(away);
    Season copy = changed;
    EXPECT_EQ(copy, changed);
    std::map<std::int64_t, const SeasonGame*> where;
    for (const auto& [id, game] : copy.Games()) {
        where[id] = &game;
    }
    copy.Apply(away.Inverse());
    EXPECT_EQ(copy, fresh);
    EXPECT_NE(copy, changed);
    for (const auto& [id, at] : where) {
        EXPECT_EQ(copy.FindGame(id), at) << id;
    }
    EXPECT_EQ(changed.Games().size(), fresh.Games().size() - 4);
    EXPECT_EQ(DeriveRecords(copy), DeriveRecords(fresh));
    // Assigned and moved, the lists follow the games.
    Season assigned;
    assigned = copy;
    EXPECT_EQ(assigned, fresh);
    const Season moved = std::move(assigned);
    EXPECT_EQ(moved, fresh);
    EXPECT_EQ(DeriveRecords(moved), DeriveRecords(fresh));
}

// Runs each piece on a thread of its own.
void OnThreads(int count, const std::function<void(int)>& piece) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(piece, i);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(Season, GamesAppendedInBatchesAreTheGamesAddedOneByOne) {
    std::mt19937 random(7);
    const Season whole = RandomSeason(random, 9, 600);
    for (const bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "on threads" : "on one thread");
        Season season;
        for (const SeasonTeam& team : whole.Teams()) {
            season.AppendTeam(team);
        }
        // Some held before, then batches with empty ones among them.
        for (const auto& [id, game] : whole.Games()) {
            if (id <= 25) {
                season.AddGame(game);
            }
        }
        std::vector<PreparedGames> batches;
        for (int b = 0; b < 5; ++b) {
            batches.push_back(season.PrepareGames());
        }
        for (const auto& [id, game] : whole.Games()) {
            if (id > 25) {
                batches[id < 300 ? 0 : id < 450 ? 2 : 3].Add(game);
            }
        }
        season.AppendGames(std::move(batches), threads ? PieceRunner(OnThreads) : PieceRunner());
        EXPECT_EQ(season, whole);
        // Each team's games, which the records are made from, in entry order.
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(whole));
        // Appended games are held like any other.
        Season again = season;
        SeasonEdit edit;
        edit.removeGames.push_back(*season.FindGame(300));
        edit.removeGames.push_back(*season.FindGame(600));
        season.Apply(edit);
        season.Apply(edit.Inverse());
        EXPECT_EQ(season, again);
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(whole));
    }
}

TEST(Season, AGameThatDoesNotFitItsBatchIsRefused) {
    std::mt19937 random(8);
    const Season held = RandomSeason(random, 5, 20);
    const struct Case {
        const char* what;
        std::vector<SeasonGame> batch;
    } cases[] = {
        {"an entry number held", {{21, 1, 2, " 3:1 ", Field::Home, 0}, {20, 1, 2, " 3:1 ", Field::Home, 0}}},
        {"a number below the one before", {{23, 1, 2, " 3:1 ", Field::Home, 0}, {22, 1, 2, " 3:1 ", Field::Home, 0}}},
        {"the same number twice", {{23, 1, 2, " 3:1 ", Field::Home, 0}, {23, 1, 2, " 3:1 ", Field::Home, 0}}},
        {"a team not in the season", {{21, 1, 2, " 3:1 ", Field::Home, 0}, {22, 6, 2, " 3:1 ", Field::Away, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Season season = held;
        PreparedGames batch = season.PrepareGames();
        batch.Add(c.batch[0]);
        EXPECT_THROW(batch.Add(c.batch[1]), std::invalid_argument);
        EXPECT_EQ(batch.Size(), 1u);
        // What was added before goes in.
        season.AppendGames(std::move(batch));
        Season expected = held;
        expected.AddGame(c.batch[0]);
        EXPECT_EQ(season, expected);
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(expected));
    }
}

// A batch is prepared on a reading thread, then appended: the season may have changed between.
TEST(Season, APreparedBatchThatNoLongerFitsChangesNothing) {
    Season held;
    for (std::int64_t id : {2, 4, 6, 8}) {
        held.AppendTeam({id, std::to_string(id), "T" + std::to_string(id)});
    }
    held.AddGame({1, 2, 4, " 3:1 ", Field::Home, 0});
    const std::vector<SeasonGame> batch = {{5, 6, 4, " 2:0 ", Field::Away, 0}, {7, 8, 6, " 1:0 ", Field::Neutral, 0}};
    const struct Case {
        const char* what;
        SeasonEdit meanwhile;
    } cases[] = {
        {"a game entered after the batch's first", [] {
             SeasonEdit edit;
             edit.addGames.push_back({6, 2, 8, " 4:2 ", Field::Home, 0});
             return edit;
         }()},
        {"a team put in before the batch's teams", [] {
             SeasonEdit edit;
             edit.addTeams.push_back({3, "3", "T3"});
             return edit;
         }()},
        {"a team of the batch taken away", [] {
             SeasonEdit edit;
             edit.removeTeams.push_back({8, "8", "T8"});
             return edit;
         }()},
    };
    const auto prepare = [&](const Season& season, std::size_t from) {
        PreparedGames prepared = season.PrepareGames();
        for (std::size_t i = from; i < batch.size(); ++i) {
            prepared.Add(batch[i]);
        }
        return prepared;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Season season = held;
        PreparedGames prepared = prepare(season, 0);
        season.Apply(c.meanwhile);
        const Season before = season;
        EXPECT_THROW(season.AppendGames(std::move(prepared)), std::invalid_argument);
        EXPECT_EQ(season, before);
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(before));
    }
    // Batches whose numbers do not follow each other's: nothing goes in.
    {
        Season season = held;
        std::vector<PreparedGames> pieces;
        pieces.push_back(prepare(season, 1));
        pieces.push_back(prepare(season, 0));
        EXPECT_THROW(season.AppendGames(std::move(pieces), OnThreads), std::invalid_argument);
        EXPECT_EQ(season, held);
        EXPECT_EQ(DeriveRecords(season), DeriveRecords(held));
    }
    // Unchanged, the same batch goes in whole.
    Season season = held;
    season.AppendGames(prepare(season, 0));
    Season added = held;
    for (const SeasonGame& game : batch) {
        added.AddGame(game);
    }
    EXPECT_EQ(season, added);
    EXPECT_EQ(DeriveRecords(season), DeriveRecords(added));
}

} // namespace
} // namespace korvalen
