/*
 * Checks the list of a season's fixtures and the matching of played games to it. Fixtures is built
 * from a kind, a number of teams and a single or double round; At turns an index into a fixture,
 * and IndexOf turns two teams back into the index. Schedule spreads the games over rounds counted
 * from 1, while Pairs lists them in table order with round 0. PlayedFixtures takes such a list
 * together with the results and links fixture indexes to result indexes; the fixtures left without
 * a game are reached by row through OpenAt.
 */
#include "season/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/Errors.h"

namespace korvalen {
namespace {

// Writes a schedule as one line of text for comparison: the home team as a capital, the away team
// as a small letter, both counted from A at position 0. Home 1 against away 4 in round 1 gives "1:
// Be".
std::string Rounds(const Fixtures& fixtures) {
    std::string out;
    int round = 0;
    for (std::int64_t i = 0; i < fixtures.Count(); ++i) {
        const Fixture f = fixtures.At(i);
        // Fixtures come grouped by round, so a changed number opens a new group. Starting from 0
        // gives round 1 its heading too.
        if (f.round != round) {
            round = f.round;
            out += (out.empty() ? "" : " | ") + std::to_string(round) + ":";
        }
        out += " " + std::string(1, char('A' + f.home)) + char('a' + f.away);
    }
    return out;
}

TEST(Schedule, FiveTeamsRestInTurn) {
    // Each round one team rests (the one the rotation pairs with the missing sixth).
    const Fixtures fixtures(Fixtures::Kind::Schedule, 5, false);
    EXPECT_EQ(fixtures.Count(), 10);
    EXPECT_EQ(fixtures.RoundCount(), 5);
    // The resting team is the letter absent from a round: A in round 1, then B, C, D and E.
    EXPECT_EQ(Rounds(fixtures), "1: Be Dc | 2: Ca Ed | 3: Db Ae | 4: Ec Ba | 5: Ad Cb");
}

TEST(Schedule, FourTeamsTwiceRepeatTheRoundsWithTheGroundsExchanged) {
    const Fixtures fixtures(Fixtures::Kind::Schedule, 4, true);
    EXPECT_EQ(fixtures.Count(), 12);
    EXPECT_EQ(fixtures.RoundCount(), 6);
    // Rounds 4 to 6 are rounds 1 to 3 in the same order with home and away swapped: "Da Bc" in
    // round 1 returns as "Ad Cb" in round 4.
    EXPECT_EQ(Rounds(fixtures), "1: Da Bc | 2: Bd Ca | 3: Dc Ab | 4: Ad Cb | 5: Db Ac | 6: Cd Ba");
}

// For every size up to 30, single and double: every pair once per round robin (at each ground
// once in a double), no team twice in a round, n / 2 games a round, rounds numbered without a
// gap, home and away within one (equal in a double), at most one repeat of a ground in a row in
// the first round robin, and each fixture found again by its teams.
TEST(Schedule, PropertiesUpToThirtyTeams) {
    for (int n = 0; n <= 30; ++n) {
        for (const bool twice : {false, true}) {
            SCOPED_TRACE("n = " + std::to_string(n) + (twice ? " double" : " single"));
            const Fixtures fixtures(Fixtures::Kind::Schedule, n, twice);
            // An odd number of teams needs as many rounds as the next even one, since one team
            // rests each time: 5 and 6 teams both give 5 rounds, or 10 in a double. Below two
            // teams there are none.
            const int rounds = n < 2 ? 0 : (n + n % 2 - 1) * (twice ? 2 : 1);
            ASSERT_EQ(fixtures.RoundCount(), rounds);
            ASSERT_EQ(fixtures.Count(), std::int64_t{n} * (n - 1) / 2 * (twice ? 2 : 1));
            std::set<std::pair<int, int>> ordered;
            // Rounds count from 1, so slot 0 stays spare and the round number can be the index.
            std::vector<std::set<int>> inRound(rounds + 1);
            std::vector<int> home(n), away(n);
            std::vector<std::string> grounds(n);
            int lastRound = 0;
            for (std::int64_t i = 0; i < fixtures.Count(); ++i) {
                const Fixture f = fixtures.At(i);
                // A round may continue or move on by one. With the check after the loop that the
                // last round equals the expected number, this rules out gaps and rounds out of
                // order.
                ASSERT_TRUE(f.round == lastRound || f.round == lastRound + 1) << i;
                lastRound = f.round;
                ASSERT_NE(f.home, f.away);
                ASSERT_TRUE(f.home >= 0 && f.home < n && f.away >= 0 && f.away < n);
                ASSERT_TRUE(inRound[f.round].insert(f.home).second) << "round " << f.round;
                ASSERT_TRUE(inRound[f.round].insert(f.away).second) << "round " << f.round;
                const bool firstHalf = f.round <= rounds / (twice ? 2 : 1);
                // In a double round A at home to B and B at home to A are two fixtures, so the key
                // keeps the order. In a single round they are the same one, so the key is sorted
                // and a second meeting at the other ground counts as a duplicate.
                const auto key = twice ? std::make_pair(f.home, f.away)
                                       : std::make_pair(std::min(f.home, f.away), std::max(f.home, f.away));
                ASSERT_TRUE(ordered.insert(key).second) << f.home << " " << f.away;
                if (!twice) {
                    ASSERT_FALSE(ordered.count({key.second, key.first}) && key.first != key.second);
                }
                ++home[f.home];
                ++away[f.away];
                if (firstHalf) {
                    grounds[f.home] += 'H';
                    grounds[f.away] += 'A';
                }
                // IndexOf must undo At exactly. A single round finds the fixture whichever team is
                // named first; in a double the swapped pair is another fixture.
                ASSERT_EQ(fixtures.IndexOf(f.home, f.away), i);
                if (!twice) {
                    ASSERT_EQ(fixtures.IndexOf(f.away, f.home), i);
                }
            }
            ASSERT_EQ(lastRound, rounds);
            for (int r = 1; r <= rounds; ++r) {
                // Each game adds two teams, and the integer division drops the resting one: 5 / 2
                // * 2 = 4.
                ASSERT_EQ(inRound[r].size(), static_cast<std::size_t>(n / 2 * 2));
            }
            for (int t = 0; t < n; ++t) {
                ASSERT_EQ(home[t] + away[t], (n - 1) * (twice ? 2 : 1));
                // Four teams play 3 games each in a single round, so a difference of 1 cannot be
                // avoided. Five play 4 each, where a limit of 1 already means two at home and two
                // away.
                ASSERT_LE(std::abs(home[t] - away[t]), twice ? 0 : 1) << "team " << t;
                int repeats = 0;
                for (std::size_t g = 1; g < grounds[t].size(); ++g) {
                    // Adds one for each game at the same kind of ground as the game before: "HAAH"
                    // has one repeat, "HHAA" two.
                    repeats += grounds[t][g] == grounds[t][g - 1];
                }
                ASSERT_LE(repeats, 1) << "team " << t << " " << grounds[t];
            }
        }
    }
}

TEST(Pairs, EveryPairInTableOrderOnceOrAtEachGround) {
    for (int n = 0; n <= 30; ++n) {
        for (const bool twice : {false, true}) {
            const Fixtures pairs(Fixtures::Kind::Pairs, n, twice);
            std::vector<std::pair<int, int>> expected;
            for (int a = 0; a < n; ++a) {
                // A single round takes only partners further down the table: three teams give 0-1,
                // 0-2, 1-2. A double takes each partner but the team itself: 0-1, 0-2, 1-0, 1-2,
                // 2-0, 2-1.
                for (int b = twice ? 0 : a + 1; b < n; ++b) {
                    if (a != b) {
                        expected.emplace_back(a, b);
                    }
                }
            }
            ASSERT_EQ(pairs.Count(), static_cast<std::int64_t>(expected.size()));
            EXPECT_EQ(pairs.RoundCount(), 0);
            for (std::int64_t i = 0; i < pairs.Count(); ++i) {
                const Fixture f = pairs.At(i);
                ASSERT_EQ(std::make_pair(f.home, f.away), expected[i]) << n << " " << i;
                ASSERT_EQ(f.round, 0);
                ASSERT_EQ(pairs.IndexOf(f.home, f.away), i);
            }
        }
    }
}

TEST(Pairs, TheCapacityTableIsCountedNotHeld) {
    const Fixtures pairs(Fixtures::Kind::Pairs, MaxFixtureTeams, false);
    // 6001 * 6000 / 2. The last pair is therefore 5999 with 6000, and it is found with the teams
    // named in reverse as well.
    EXPECT_EQ(pairs.Count(), 18'003'000);
    EXPECT_EQ(pairs.At(pairs.Count() - 1), (Fixture{0, 5999, 6000}));
    EXPECT_EQ(pairs.IndexOf(6000, 5999), pairs.Count() - 1);
    const Fixtures schedule(Fixtures::Kind::Schedule, MaxFixtureTeams, true);
    EXPECT_EQ(schedule.Count(), 36'006'000);
    // The first fixture, the first of the second round robin (one round robin has 18,003,000) and
    // the last one, where an error in the index arithmetic would show.
    for (const std::int64_t i : {std::int64_t{0}, std::int64_t{18'003'000}, std::int64_t{36'005'999}}) {
        const Fixture f = schedule.At(i);
        EXPECT_EQ(schedule.IndexOf(f.home, f.away), i);
    }
}

TEST(Fixtures, RefuseMoreTeamsThanTheTableHoldsNamingTheLimit) {
    try {
        Fixtures(Fixtures::Kind::Schedule, MaxFixtureTeams + 1, false);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_NE(std::string(error.what()).find("6001"), std::string::npos);
    }
}

// A team against itself, a position one past the last of four teams and a negative position all
// give -1 and no failure.
TEST(Fixtures, UnknownPairsHaveNoFixture) {
    const Fixtures fixtures(Fixtures::Kind::Schedule, 4, false);
    EXPECT_EQ(fixtures.IndexOf(1, 1), -1);
    EXPECT_EQ(fixtures.IndexOf(0, 4), -1);
    EXPECT_EQ(fixtures.IndexOf(-1, 2), -1);
}

// The score is fixed at 1:0, as these tests look only at the teams and the ground.
Result Game(int winner, int loser, Ground ground) {
    return {winner, loser, 1, 0, ground};
}

TEST(Played, GamesTickTheirFixtureOnce) {
    const Fixtures single(Fixtures::Kind::Pairs, 3, false);
    // 0-1 twice, 2 beat 1 away, a game against itself, a stranger.
    const std::vector<Result> results{Game(0, 1, Ground::WinnerHome), Game(1, 0, Ground::Neutral),
                                      Game(2, 1, Ground::LoserHome), Game(2, 2, Ground::WinnerHome),
                                      Game(7, 1, Ground::WinnerHome)};
    const PlayedFixtures played(single, results);
    // The pairs are {fixture, result}. Fixture 0 keeps result 0, so the second 0-1 game changes
    // nothing; result 2 takes fixture 2, the pair 1-2. Fixture 1, the pair 0-2, stays open.
    EXPECT_EQ(played.Played(), (std::vector<std::pair<std::int64_t, int>>{{0, 0}, {2, 2}}));
    EXPECT_EQ(played.GameOf(0), 0);
    EXPECT_EQ(played.GameOf(1), -1);
    EXPECT_EQ(played.OpenAt(0), 1);
}

TEST(Played, ADoubleRoundTicksTheGroundPlayedAndANeutralGameTheFirstOpen) {
    const Fixtures twice(Fixtures::Kind::Pairs, 2, true); // fixture 0: 0 at home, 1: 1 at home
    struct Case {
        std::vector<Result> results;
        std::vector<std::pair<std::int64_t, int>> played;
    };
    // Two games at the same ground tick one fixture: the second does not spill over to the other
    // ground. Neutral games fill what is open in list order, and a third one finds nothing left.
    const Case cases[] = {
        {{Game(1, 0, Ground::WinnerHome)}, {{1, 0}}},
        {{Game(1, 0, Ground::LoserHome)}, {{0, 0}}},
        {{Game(1, 0, Ground::Neutral)}, {{0, 0}}},
        // The neutral game takes the ground left open, though it was entered first.
        {{Game(1, 0, Ground::Neutral), Game(0, 1, Ground::WinnerHome)}, {{0, 1}, {1, 0}}},
        {{Game(0, 1, Ground::WinnerHome), Game(1, 0, Ground::LoserHome)}, {{0, 0}}},
        {{Game(0, 1, Ground::Neutral), Game(0, 1, Ground::Neutral), Game(0, 1, Ground::Neutral)},
         {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayedFixtures(twice, c.results).Played(), c.played);
    }
}

TEST(Played, OpenRowsSkipThePlayedOnes) {
    std::mt19937 random(7);
    const Fixtures fixtures(Fixtures::Kind::Schedule, 9, true);
    for (int trial = 0; trial < 50; ++trial) {
        // The number of games equals the trial, so trial 0 covers a list with every fixture open.
        // Equal teams can be drawn too, and those games must tick nothing.
        std::vector<Result> results;
        for (int g = 0; g < trial; ++g) {
            results.push_back(Game(static_cast<int>(random() % 9), static_cast<int>(random() % 9),
                                   static_cast<Ground>(random() % 3)));
        }
        const PlayedFixtures played(fixtures, results);
        std::vector<std::int64_t> open;
        for (std::int64_t i = 0; i < fixtures.Count(); ++i) {
            if (played.GameOf(i) < 0) {
                open.push_back(i);
            }
        }
        // Each fixture is either open or played, so the two counts add up to all of them: 72 for
        // nine teams in a double round.
        ASSERT_EQ(open.size() + played.Played().size(), static_cast<std::size_t>(fixtures.Count()));
        for (std::size_t row = 0; row < open.size(); ++row) {
            // OpenAt must give the same index as a plain scan over all fixtures, at every open
            // row.
            ASSERT_EQ(played.OpenAt(static_cast<std::int64_t>(row)), open[row]);
        }
    }
}

} // namespace
} // namespace korvalen
