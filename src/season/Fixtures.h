#pragma once
// The games of a round robin, every one computed from its number: a schedule of 6001 teams has
// 18 million of them, and none is held in memory.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "season/Results.h"

namespace korvalen {

/// The most teams a schedule or a list of games to play is made for.
inline constexpr int MaxFixtureTeams = 6001;

/// One game to play: teams as positions of the list the fixtures were made for. Round 0 for a
/// list without rounds; home and away mean nothing in a single round without a schedule.
struct Fixture {
    int round = 0; // from 1
    int home = 0;
    int away = 0;
    friend bool operator==(const Fixture&, const Fixture&) = default;
};

/// Either a round-robin schedule by the circle method (Berger tables): rounds of n / 2 games, a
/// team resting in each round when n is odd, home and away alternating so that each team's
/// counts differ by at most one in a single round (none in a double round, whose second half
/// repeats the first with the grounds exchanged); or the plain list of the pairs of a round robin
/// in table order, once (single) or once at each ground (double).
class Fixtures {
public:
    enum class Kind { Schedule, Pairs };

    /// No fixtures.
    Fixtures() = default;
    /// The fixtures of `teams` teams. Throws AppError naming the limit above MaxFixtureTeams.
    Fixtures(Kind kind, int teams, bool doubleRound);

    Kind GetKind() const { return kind_; }
    int Teams() const { return teams_; }
    bool DoubleRound() const { return double_; }
    std::int64_t Count() const { return count_; }
    /// The number of rounds; 0 for pairs.
    int RoundCount() const;

    /// Fixture `index` (0 <= index < Count()). Fixtures come in round order.
    Fixture At(std::int64_t index) const;
    /// The fixture in which `home` receives `away`, or -1 (no such pair, the same team twice, a
    /// position out of range). For a single round the ground does not matter: either order gives
    /// the pair's one fixture.
    std::int64_t IndexOf(int home, int away) const;

private:
    // A schedule's first round robin: round r (from 0) and its pair in the round for teams a, b.
    std::int64_t ScheduleIndex(int home, int away) const;
    Fixture ScheduleAt(std::int64_t index) const;

    Kind kind_ = Kind::Pairs;
    int teams_ = 0;
    bool double_ = false;
    std::int64_t count_ = 0;
};

/// Which fixtures the games have played: each game ticks off at most one fixture of its two
/// teams. In a double round a game at a team's ground ticks that ground's fixture; a game on a
/// neutral field, counted after the others, the first of the pair's two still open. In a single
/// round any game of the pair ticks its fixture. Games of teams outside the list tick nothing.
class PlayedFixtures {
public:
    PlayedFixtures() = default;
    PlayedFixtures(const Fixtures& fixtures, std::span<const Result> results);

    /// The fixtures played, in increasing number, with the game (index in the results) of each.
    const std::vector<std::pair<std::int64_t, int>>& Played() const { return played_; }
    /// The game that played fixture `index`, or -1.
    int GameOf(std::int64_t index) const;
    /// The number of the `row`-th fixture still to play (0 <= row < fixtures - Played().size()).
    std::int64_t OpenAt(std::int64_t row) const;

private:
    std::vector<std::pair<std::int64_t, int>> played_;
};

} // namespace korvalen
