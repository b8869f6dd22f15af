#pragma once
// A team's line of the standings table, counted from the games, and the ranking rules that order
// the lines.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "season/Results.h"

namespace korvalen {

/// How teams level on points are told apart. Stored by its number: the values never change.
enum class RankingRule {
    PointsDifferenceGoals = 0, // points, goal difference, goals scored
    PointsHeadToHead = 1,      // points, then the games among the teams level, then as above
    PointsWins = 2,            // points, wins, goal difference, goals scored
};
inline constexpr RankingRule RankingRules[] = {RankingRule::PointsDifferenceGoals,
                                               RankingRule::PointsHeadToHead, RankingRule::PointsWins};

/// The rule's name as the program shows it (Windows-1251): "Очки, разница, забитые", ...
std::string RankingRuleName(RankingRule rule);

/// What the games give one team.
struct TeamLine {
    int team = 0; // position in table order
    int played = 0;
    int won = 0;
    int lost = 0;
    std::int64_t goalsFor = 0;
    std::int64_t goalsAgainst = 0;
    std::int64_t points = 0;
    /// The last results, at most FormLength, oldest first: 'W' a win, 'L' a loss.
    std::string form;

    std::int64_t Difference() const { return goalsFor - goalsAgainst; }
    friend bool operator==(const TeamLine&, const TeamLine&) = default;
};
inline constexpr int FormLength = 5;

/// The lines of teams 0 .. teams - 1 from `results` in the order they were entered: 3 points a
/// win. Results naming a team outside the range are not counted.
std::vector<TeamLine> CountLines(int teams, std::span<const Result> results);

/// The teams in their order and the places they share.
struct Ranking {
    std::vector<int> order; // order[p]: the team of position p
    /// Per position, the first and the last place (from 1) of the teams level with it on every
    /// criterion of the rule: equal for a place of its own, "3" and "4" for a shared "3–4".
    std::vector<int> firstPlace;
    std::vector<int> lastPlace;
};

/// Orders `lines` (line i belongs to team i) by `rule`; teams level on every criterion keep their
/// table order and share their places. Head-to-head counts the games of `results` among the teams
/// level: their points, then difference, then goals in those games, applied again to the teams
/// still level as long as that tells some apart, then the overall difference and goals.
Ranking Rank(std::span<const TeamLine> lines, std::span<const Result> results, RankingRule rule);

} // namespace korvalen
