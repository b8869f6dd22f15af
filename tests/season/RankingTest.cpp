#include "season/Ranking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace korvalen {
namespace {

// Teams are letters: 'A' is position 0. {winner, loser, winner's goals, loser's goals}.
struct G {
    char winner;
    char loser;
    int winnerGoals;
    int loserGoals;
};

std::vector<Result> ResultsOf(const std::vector<G>& games) {
    std::vector<Result> results;
    for (const G& g : games) {
        results.push_back({g.winner - 'A', g.loser - 'A', g.winnerGoals, g.loserGoals, Ground::WinnerHome});
    }
    return results;
}

// The order as letters with the places: "C1 A2 B3 D4", a shared place as "A2-3".
std::string Picture(const Ranking& ranking) {
    std::string out;
    for (std::size_t p = 0; p < ranking.order.size(); ++p) {
        if (!out.empty()) {
            out += ' ';
        }
        out += static_cast<char>('A' + ranking.order[p]);
        out += std::to_string(ranking.firstPlace[p]);
        if (ranking.lastPlace[p] != ranking.firstPlace[p]) {
            out += '-' + std::to_string(ranking.lastPlace[p]);
        }
    }
    return out;
}

TEST(TeamLines, CountGamesGoalsPointsAndTheLastFiveOldestFirst) {
    const std::vector<Result> results = ResultsOf({
        {'A', 'B', 3, 1},
        {'B', 'A', 2, 0},
        {'A', 'C', 1, 0},
        {'A', 'B', 4, 4},
        {'C', 'A', 1, 0},
        {'A', 'C', 2, 1},
        {'A', 'C', 5, 0},
    });
    const std::vector<TeamLine> lines = CountLines(3, results);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (TeamLine{0, 7, 5, 2, 15, 9, 15, "WWLWW"}));
    EXPECT_EQ(lines[1], (TeamLine{1, 3, 1, 2, 7, 7, 3, "LWL"}));
    EXPECT_EQ(lines[2], (TeamLine{2, 4, 1, 3, 2, 8, 3, "LWLL"}));
}

TEST(TeamLines, AGameAgainstItselfCountsBothSidesAndStrangersNothing) {
    const std::vector<Result> results{
        {0, 0, 3, 1, Ground::WinnerHome}, {0, 5, 1, 0, Ground::Neutral}, {-1, 0, 1, 0, Ground::WinnerHome}};
    const std::vector<TeamLine> lines = CountLines(1, results);
    EXPECT_EQ(lines[0], (TeamLine{0, 2, 1, 1, 4, 4, 3, "WL"}));
}

struct RankCase {
    const char* name;
    int teams;
    std::vector<G> games;
    const char* byDefault;
    const char* byHeadToHead;
    const char* byWins;
};

void PrintTo(const RankCase& c, std::ostream* os) {
    *os << c.name;
}

class RankRules : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankRules, OrderAndSharedPlaces) {
    const RankCase& c = GetParam();
    const std::vector<Result> results = ResultsOf(c.games);
    const std::vector<TeamLine> lines = CountLines(c.teams, results);
    EXPECT_EQ(Picture(Rank(lines, results, RankingRule::PointsDifferenceGoals)), c.byDefault);
    EXPECT_EQ(Picture(Rank(lines, results, RankingRule::PointsHeadToHead)), c.byHeadToHead);
    EXPECT_EQ(Picture(Rank(lines, results, RankingRule::PointsWins)), c.byWins);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, RankRules,
    ::testing::Values(
        // A, B and C beat each other in a circle and each beat D: level on 6 points. Among the
        // three B has +2, A 0, C -2; overall A has +5, B +3, C +2.
        RankCase{"ThreeLevelInACircle",
                 4,
                 {{'A', 'B', 1, 0},
                  {'B', 'C', 3, 0},
                  {'C', 'A', 2, 1},
                  {'A', 'D', 5, 0},
                  {'B', 'D', 1, 0},
                  {'C', 'D', 4, 0}},
                 "A1 B2 C3 D4",
                 "B1 A2 C3 D4",
                 "A1 B2 C3 D4"},
        // Four level on 3 points. Among all four C (+2) leads and D (-2) trails, A and B are level
        // (0, one goal each); among A and B alone B won: head-to-head applied again parts them,
        // where the overall figures leave them sharing a place.
        RankCase{"FourLevelAppliedAgain",
                 4,
                 {{'B', 'A', 1, 0}, {'A', 'C', 1, 0}, {'C', 'D', 3, 0}, {'D', 'B', 1, 0}},
                 "C1 A2-3 B2-3 D4",
                 "C1 B2 A3 D4",
                 "C1 A2-3 B2-3 D4"},
        // A circle of three with the same scores: nothing among them or overall tells them apart.
        RankCase{"CircleLevelOnEverything",
                 3,
                 {{'A', 'B', 1, 0}, {'B', 'C', 1, 0}, {'C', 'A', 1, 0}},
                 "A1-3 B1-3 C1-3",
                 "A1-3 B1-3 C1-3",
                 "A1-3 B1-3 C1-3"},
        // Level teams that never met: the games among them are none, the overall difference
        // decides, and the overall goals after it; D and E share everything.
        RankCase{"LevelButNeverMet",
                 6,
                 {{'A', 'F', 1, 0}, {'B', 'F', 3, 0}, {'C', 'F', 3, 1}, {'D', 'F', 2, 0}, {'E', 'F', 2, 0}},
                 "B1 C2 D3-4 E3-4 A5 F6",
                 "B1 C2 D3-4 E3-4 A5 F6",
                 "B1 C2 D3-4 E3-4 A5 F6"},
        // A beat B directly, but B has the better difference.
        RankCase{"TwoLevelHeadToHeadAgainstDifference",
                 3,
                 {{'A', 'B', 1, 0}, {'A', 'C', 1, 0}, {'B', 'C', 5, 0}, {'B', 'C', 1, 0}, {'C', 'B', 1, 0}},
                 "B1 A2 C3",
                 "A1 B2 C3",
                 "B1 A2 C3"},
        RankCase{"NoTeams", 0, {}, "", "", ""},
        RankCase{"NoGames", 2, {}, "A1-2 B1-2", "A1-2 B1-2", "A1-2 B1-2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RankRules, WinsTellApartWhatPointsOfATableFileLeaveLevel) {
    // Points read from a table file need not be three a win.
    std::vector<TeamLine> lines(3);
    lines[0] = {0, 3, 1, 2, 5, 1, 6, "WLL"};
    lines[1] = {1, 3, 2, 1, 2, 2, 6, "WWL"};
    lines[2] = {2, 3, 2, 1, 2, 2, 6, "WLW"};
    EXPECT_EQ(Picture(Rank(lines, {}, RankingRule::PointsWins)), "B1-2 C1-2 A3");
    EXPECT_EQ(Picture(Rank(lines, {}, RankingRule::PointsDifferenceGoals)), "A1 B2-3 C2-3");
}

TEST(RankRules, NamesAreThoseTheUserChoosesFrom) {
    EXPECT_EQ(RankingRuleName(RankingRule::PointsDifferenceGoals),
              "\xCE\xF7\xEA\xE8, \xF0\xE0\xE7\xED\xE8\xF6\xE0, \xE7\xE0\xE1\xE8\xF2\xFB\xE5");
    EXPECT_NE(RankingRuleName(RankingRule::PointsHeadToHead), RankingRuleName(RankingRule::PointsWins));
}

// The rules as plain definitions: teams bucketed by a key through a map, each bucket in table
// order, head-to-head by scanning every game for each group it considers.
using Classes = std::vector<std::vector<int>>;

template <typename Key> Classes Bucket(const std::vector<int>& group, Key key) {
    std::map<decltype(key(0)), std::vector<int>, std::greater<>> buckets;
    for (int t : group) {
        buckets[key(t)].push_back(t);
    }
    Classes classes;
    for (auto& entry : buckets) {
        classes.push_back(entry.second);
    }
    return classes;
}

Classes ModelHeadToHead(const std::vector<int>& group, const std::vector<TeamLine>& lines,
                        const std::vector<Result>& results) {
    if (group.size() < 2) {
        return {group};
    }
    auto member = [&](int t) {
        return std::find(group.begin(), group.end(), t) != group.end();
    };
    std::map<int, std::tuple<long, long, long>> mini;
    for (int t : group) {
        mini[t] = {0, 0, 0};
    }
    for (const Result& r : results) {
        if (member(r.winner) && member(r.loser)) {
            auto& [wp, wd, wf] = mini[r.winner];
            wp += 3;
            wd += r.winnerGoals - r.loserGoals;
            wf += r.winnerGoals;
            auto& [lp, ld, lf] = mini[r.loser];
            ld += r.loserGoals - r.winnerGoals;
            lf += r.loserGoals;
        }
    }
    const Classes buckets = Bucket(group, [&](int t) { return mini[t]; });
    if (buckets.size() == 1) {
        return Bucket(group, [&](int t) { return std::make_pair(lines[t].Difference(), lines[t].goalsFor); });
    }
    Classes classes;
    for (const auto& bucket : buckets) {
        for (auto& c : ModelHeadToHead(bucket, lines, results)) {
            classes.push_back(c);
        }
    }
    return classes;
}

Classes ModelRank(const std::vector<TeamLine>& lines, const std::vector<Result>& results, RankingRule rule) {
    std::vector<int> all;
    for (int t = 0; t < static_cast<int>(lines.size()); ++t) {
        all.push_back(t);
    }
    switch (rule) {
    case RankingRule::PointsDifferenceGoals:
        return Bucket(all, [&](int t) {
            return std::make_tuple(lines[t].points, lines[t].Difference(), lines[t].goalsFor);
        });
    case RankingRule::PointsWins:
        return Bucket(all, [&](int t) {
            return std::make_tuple(lines[t].points, lines[t].won, lines[t].Difference(), lines[t].goalsFor);
        });
    case RankingRule::PointsHeadToHead:
        break;
    }
    Classes classes;
    for (const auto& bucket : Bucket(all, [&](int t) { return lines[t].points; })) {
        for (auto& c : ModelHeadToHead(bucket, lines, results)) {
            classes.push_back(c);
        }
    }
    return classes;
}

Ranking RankingOf(const Classes& classes) {
    Ranking ranking;
    for (const auto& c : classes) {
        const int first = static_cast<int>(ranking.order.size()) + 1;
        for (int t : c) {
            ranking.order.push_back(t);
            ranking.firstPlace.push_back(first);
            ranking.lastPlace.push_back(first + static_cast<int>(c.size()) - 1);
        }
    }
    return ranking;
}

TEST(RankRules, AgreeWithThePlainDefinitionsOnRandomSeasons) {
    std::mt19937 random(20261225);
    int headToHeadMattered = 0;
    for (int season = 0; season < 3000; ++season) {
        const int teams = 1 + static_cast<int>(random() % 9);
        const int games = static_cast<int>(random() % (teams * 3 + 1));
        std::vector<Result> results;
        for (int g = 0; g < games; ++g) {
            // Few goals and few teams, so that many are level and the deeper rules are reached.
            const int a = static_cast<int>(random() % teams);
            const int b = random() % 10 == 0 ? a : static_cast<int>(random() % teams);
            const int w = static_cast<int>(random() % 3);
            results.push_back({a, b, w + static_cast<int>(random() % 2),
                               w - (w > 0 ? static_cast<int>(random() % 2) : 0),
                               static_cast<Ground>(random() % 3)});
        }
        const std::vector<TeamLine> lines = CountLines(teams, results);
        for (RankingRule rule : RankingRules) {
            const Ranking ranking = Rank(lines, results, rule);
            const Ranking expected = RankingOf(ModelRank(lines, results, rule));
            ASSERT_EQ(Picture(ranking), Picture(expected)) << "season " << season << " rule " << int(rule);
        }
        headToHeadMattered += Picture(Rank(lines, results, RankingRule::PointsHeadToHead)) !=
                              Picture(Rank(lines, results, RankingRule::PointsDifferenceGoals));
    }
    // The seasons reach the case the rule is for.
    EXPECT_GT(headToHeadMattered, 100);
}

// Groups of dozens of level teams, as a table file's stored points can make them whatever the
// games say: every team level on points, or points in a few values unrelated to the games.
TEST(RankRules, HeadToHeadAgreesWithThePlainDefinitionOnLargeLevelGroups) {
    std::mt19937 random(6001);
    for (int season = 0; season < 60; ++season) {
        const int teams = 25 + static_cast<int>(random() % 60);
        const int games = teams * (1 + static_cast<int>(random() % 4));
        std::vector<Result> results;
        for (int g = 0; g < games; ++g) {
            const int a = static_cast<int>(random() % teams);
            const int b = static_cast<int>(random() % teams);
            const int w = static_cast<int>(random() % 3);
            results.push_back({a, b, w + 1, w, Ground::WinnerHome});
        }
        // A game naming a team outside the table counts for no one.
        results.push_back({teams, 0, 9, 0, Ground::WinnerHome});
        std::vector<TeamLine> lines = CountLines(teams, results);
        for (TeamLine& line : lines) {
            line.points = season % 2 == 0 ? 0 : static_cast<std::int64_t>(random() % 3);
            line.goalsFor = static_cast<std::int64_t>(random() % 3);
        }
        const Ranking ranking = Rank(lines, results, RankingRule::PointsHeadToHead);
        const Ranking expected = RankingOf(ModelRank(lines, results, RankingRule::PointsHeadToHead));
        ASSERT_EQ(Picture(ranking), Picture(expected)) << "season " << season;
    }
}

} // namespace
} // namespace korvalen
