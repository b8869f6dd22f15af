#include "season/Fixtures.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

// The first pair number of row i of the single-round pairs of n teams: rows 0 .. i - 1 hold
// n - 1, n - 2, ... pairs.
std::int64_t RowStart(std::int64_t i, std::int64_t n) {
    return i * n - i * (i + 1) / 2;
}

} // namespace

Fixtures::Fixtures(Kind kind, int teams, bool doubleRound)
    : kind_(kind), teams_(std::max(teams, 0)), double_(doubleRound) {
    if (teams_ > MaxFixtureTeams) {
        throw AppError(Win1251("Расписание составляется не больше чем для ") + IntToStr(MaxFixtureTeams) +
                       Win1251(" команд, а в турнире их ") + IntToStr(teams_) + ".");
    }
    const std::int64_t n = teams_;
    count_ = n * (n - 1) / 2 * (double_ ? 2 : 1);
}

int Fixtures::RoundCount() const {
    if (kind_ == Kind::Pairs || teams_ < 2) {
        return 0;
    }
    const int rounds = teams_ + teams_ % 2 - 1;
    return double_ ? 2 * rounds : rounds;
}

Fixture Fixtures::At(std::int64_t index) const {
    if (kind_ == Kind::Schedule) {
        return ScheduleAt(index);
    }
    const std::int64_t n = teams_;
    if (double_) {
        const int home = static_cast<int>(index / (n - 1));
        int away = static_cast<int>(index % (n - 1));
        if (away >= home) {
            ++away;
        }
        return {0, home, away};
    }
    // The row whose start is the last not above `index`: a first guess from the square root,
    // then a step or two to correct its rounding.
    const double b = 2.0 * static_cast<double>(n) - 1.0;
    auto i = static_cast<std::int64_t>((b - std::sqrt(b * b - 8.0 * static_cast<double>(index))) / 2.0);
    i = std::clamp<std::int64_t>(i, 0, n - 2);
    while (i > 0 && RowStart(i, n) > index) {
        --i;
    }
    while (i + 1 < n - 1 && RowStart(i + 1, n) <= index) {
        ++i;
    }
    return {0, static_cast<int>(i), static_cast<int>(i + 1 + (index - RowStart(i, n)))};
}

std::int64_t Fixtures::IndexOf(int home, int away) const {
    if (home == away || home < 0 || away < 0 || home >= teams_ || away >= teams_) {
        return -1;
    }
    if (kind_ == Kind::Schedule) {
        return ScheduleIndex(home, away);
    }
    const std::int64_t n = teams_;
    if (double_) {
        return home * (n - 1) + (away < home ? away : away - 1);
    }
    const std::int64_t i = std::min(home, away);
    const std::int64_t j = std::max(home, away);
    return RowStart(i, n) + (j - i - 1);
}

// The circle method over m = n rounded up to even positions: position M = m - 1 stays, the others
// turn. In round r (from 0) M meets r, and r + k meets r - k (mod M) for k = 1 .. m / 2 - 1. When
// n is odd, M is the rest of the round's resting team. The fixed position is at home in the even
// rounds, and in the pair k the team r + k when k is odd: each team's grounds then alternate but
// for at most one repeat, the fewest the method allows.
Fixture Fixtures::ScheduleAt(std::int64_t index) const {
    const std::int64_t n = teams_;
    const int M = teams_ + teams_ % 2 - 1;
    const std::int64_t perRound = n / 2;
    const std::int64_t single = n * (n - 1) / 2;
    const bool second = index >= single;
    const std::int64_t inHalf = second ? index - single : index;
    const int r = static_cast<int>(inHalf / perRound);
    const int k = static_cast<int>(inHalf % perRound) + teams_ % 2;
    Fixture fixture;
    if (k == 0) {
        fixture = r % 2 == 0 ? Fixture{r + 1, M, r} : Fixture{r + 1, r, M};
    } else {
        const int a = (r + k) % M;
        const int b = (r - k + M) % M;
        fixture = k % 2 == 1 ? Fixture{r + 1, a, b} : Fixture{r + 1, b, a};
    }
    if (second) {
        std::swap(fixture.home, fixture.away);
        fixture.round += M;
    }
    return fixture;
}

std::int64_t Fixtures::ScheduleIndex(int home, int away) const {
    const std::int64_t n = teams_;
    const int M = teams_ + teams_ % 2 - 1;
    const std::int64_t perRound = n / 2;
    int r = 0;
    int k = 0;
    int scheduledHome = 0;
    if (home == M || away == M) {
        r = home == M ? away : home;
        scheduledHome = r % 2 == 0 ? M : r;
    } else {
        // r + k + r - k = 2r (mod M), and 2 has the inverse (M + 1) / 2 modulo the odd M.
        r = static_cast<int>((std::int64_t{home + away} % M) * ((M + 1) / 2) % M);
        k = (home - r + M) % M;
        int up = home;   // the team r + k
        int down = away; // the team r - k
        if (k > (M - 1) / 2) {
            k = M - k;
            std::swap(up, down);
        }
        scheduledHome = k % 2 == 1 ? up : down;
    }
    const std::int64_t base = r * perRound + (k - teams_ % 2);
    if (double_ && scheduledHome != home) {
        return base + n * (n - 1) / 2;
    }
    return base;
}

PlayedFixtures::PlayedFixtures(const Fixtures& fixtures, std::span<const Result> results) {
    std::unordered_map<std::int64_t, int> ticked;
    ticked.reserve(results.size());
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        const Result& game = results[i];
        if (!fixtures.DoubleRound()) {
            const std::int64_t index = fixtures.IndexOf(game.winner, game.loser);
            if (index >= 0) {
                ticked.try_emplace(index, i);
            }
        } else if (game.ground != Ground::Neutral) {
            const std::int64_t index = fixtures.IndexOf(game.Home(), game.Away());
            if (index >= 0) {
                ticked.try_emplace(index, i);
            }
        }
    }
    if (fixtures.DoubleRound()) {
        for (int i = 0; i < static_cast<int>(results.size()); ++i) {
            const Result& game = results[i];
            if (game.ground != Ground::Neutral) {
                continue;
            }
            const std::int64_t one = fixtures.IndexOf(game.winner, game.loser);
            const std::int64_t other = fixtures.IndexOf(game.loser, game.winner);
            if (one < 0) {
                continue;
            }
            if (!ticked.try_emplace(std::min(one, other), i).second) {
                ticked.try_emplace(std::max(one, other), i);
            }
        }
    }
    played_.assign(ticked.begin(), ticked.end());
    std::sort(played_.begin(), played_.end());
}

int PlayedFixtures::GameOf(std::int64_t index) const {
    const auto it = std::lower_bound(played_.begin(), played_.end(), std::make_pair(index, -1));
    return it != played_.end() && it->first == index ? it->second : -1;
}

std::int64_t PlayedFixtures::OpenAt(std::int64_t row) const {
    // played_[i].first - i counts the open fixtures before the i-th played one; the open fixture
    // `row` comes after exactly the played ones with at most `row` open before them.
    std::size_t lo = 0;
    std::size_t hi = played_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (played_[mid].first - static_cast<std::int64_t>(mid) <= row) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return row + static_cast<std::int64_t>(lo);
}

} // namespace korvalen
