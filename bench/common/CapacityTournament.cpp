/*
 * Builds a reproducible tournament from one seeded random stream: team names are drawn first, then
 * games, row by row. Each game adds an entry to the history of the team whose row is being filled,
 * while running totals are kept for both sides. The totals become text in the records after the
 * last game, and the finished records are formatted into the file bytes. Adding, dropping or
 * reordering a draw shifts the draws after it.
 */
#include "common/CapacityTournament.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "files/TableFile.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/GameHistory.h"

namespace korvalen::bench {

namespace {

// A fixed linear congruential generator: the standard library's distributions may differ between
// library versions, and the tournament must be the same everywhere.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of a generator modulo 2^64 repeat with short periods, so the top 31 bits
        // are used.
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // n must be positive: zero would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_;
};

constexpr std::array<std::string_view, 12> kClubs = {"Динамо",  "Спартак", "Торпедо",   "Локомотив",
                                                     "Зенит",   "Шахтёр",  "Металлург", "Химик",
                                                     "Энергия", "Сокол",   "Факел",     "Урожай"};
constexpr std::array<std::string_view, 16> kSyllables = {"Ка", "ро", "ми", "ле", "го", "ва", "ар", "ен",
                                                         "бу", "ни", "ов", "ан", "Бе", "ше", "ту", "ль"};
constexpr std::array<std::string_view, 4> kEndings = {"ск", "ов", "ино", "град"};

std::string TeamName(Lcg& rng, int index) {
    std::string city;
    const int syllables = 2 + rng.Below(2);
    for (int s = 0; s < syllables; ++s) {
        city += kSyllables[static_cast<std::size_t>(rng.Below(static_cast<int>(kSyllables.size())))];
    }
    city += kEndings[static_cast<std::size_t>(rng.Below(static_cast<int>(kEndings.size())))];
    // The running number keeps names distinct when club and city repeat: indexes 0 and 12 both get
    // the first club.
    const std::string utf8 = std::string(kClubs[static_cast<std::size_t>(index) % kClubs.size()]) + " " +
                             city + " " + std::to_string(index + 1);
    return Utf8ToCp1251(utf8);
}

// The two places of one number, as the score edit delivers them: a one-digit number sits in the
// place nearer the separator unless the other number has two digits ("12:03").
std::string Places(int goals, bool left, bool otherHasTwoDigits) {
    if (goals >= 10) {
        return std::to_string(goals);
    }
    const char digit = static_cast<char>('0' + goals);
    if (otherHasTwoDigits) {
        return std::string{'0', digit};
    }
    return left ? std::string{' ', digit} : std::string{digit, ' '};
}

std::string ScoreText(int own, int other) {
    // With at most two digits a side the text is five characters: 3 and 1 give " 3:1 ", 3 and 12
    // give "03:12".
    return Places(own, true, other >= 10) + ":" + Places(other, false, own >= 10);
}

} // namespace

CapacityTournament MakeCapacityTournament(int teamCount, int gamesPerTeam) {
    CapacityTournament t;
    Lcg rng(20261222);
    t.teams.reserve(static_cast<std::size_t>(teamCount));
    for (int i = 0; i < teamCount; ++i) {
        t.teams.push_back(NewTeam(TeamName(rng, i), i + 1));
    }

    std::vector<std::int32_t> scored(static_cast<std::size_t>(teamCount));
    std::vector<std::int32_t> conceded(scored.size());
    std::vector<std::int32_t> points(scored.size());
    // A lone team has no opponent, and Below(0) would divide by zero.
    for (int i = 0; i < teamCount && teamCount > 1; ++i) {
        std::string& history = t.teams[static_cast<std::size_t>(i)].igry;
        for (int g = 0; g < gamesPerTeam; ++g) {
            // Draws among the others and steps over the team itself: with 5 teams and i = 2, draws
            // 0, 1, 2, 3 become 0, 1, 3, 4.
            int opponent = rng.Below(teamCount - 1);
            if (opponent >= i) {
                ++opponent;
            }
            // No draws: the loser has fewer goals; now and then a two-digit score.
            const int winnerGoals = 1 + (rng.Below(10) == 0 ? 9 + rng.Below(4) : rng.Below(6));
            // The winner has 1 to 6 goals, or 10 to 13 about one time in ten; drawing below that
            // number keeps the loser strictly behind, possibly at 0.
            const int loserGoals = rng.Below(winnerGoals);
            const bool won = rng.Below(2) == 0;
            const int own = won ? winnerGoals : loserGoals;
            const int other = won ? loserGoals : winnerGoals;
            history = AppendGameEntry(history, t.teams[static_cast<std::size_t>(opponent)].nazv,
                                      ScoreText(own, other));
            const auto me = static_cast<std::size_t>(i);
            const auto them = static_cast<std::size_t>(opponent);
            scored[me] += own;
            conceded[me] += other;
            scored[them] += other;
            conceded[them] += own;
            points[won ? me : them] += 3;
        }
    }
    // Waits for all games, because a later row still adds to the totals of earlier teams.
    for (std::size_t i = 0; i < t.teams.size(); ++i) {
        t.teams[i].zab = IntToStr(scored[i]);
        t.teams[i].prop = IntToStr(conceded[i]);
        t.teams[i].ochki = IntToStr(points[i]);
    }
    t.fileBytes = FormatTableFile(t.teams.data(), static_cast<int>(t.teams.size()));
    return t;
}

} // namespace korvalen::bench
