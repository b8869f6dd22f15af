#include "season/Ranking.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <numeric>
#include <tuple>

#include "model/Cp1251.h"

namespace korvalen {

namespace {

bool InRange(const Result& game, int teams) {
    return game.winner >= 0 && game.winner < teams && game.loser >= 0 && game.loser < teams;
}

void AddSide(TeamLine& line, bool won, int own, int other) {
    ++line.played;
    (won ? line.won : line.lost) += 1;
    line.goalsFor += own;
    line.goalsAgainst += other;
    if (won) {
        line.points += 3;
    }
}

// Positions p and p + 1 of an order are level on every criterion when tied[p] is set; the places
// follow from the runs of such positions.
void PlacesFromTies(Ranking& ranking, const std::vector<char>& tied) {
    const int n = static_cast<int>(ranking.order.size());
    ranking.firstPlace.assign(n, 0);
    ranking.lastPlace.assign(n, 0);
    for (int begin = 0; begin < n;) {
        int end = begin + 1;
        while (end < n && tied[end - 1]) {
            ++end;
        }
        for (int p = begin; p < end; ++p) {
            ranking.firstPlace[p] = begin + 1;
            ranking.lastPlace[p] = end;
        }
        begin = end;
    }
}

// Sorts the order by `key` (greater first), keeping the order among equal keys, and marks the
// positions whose neighbour below has the same key.
template <typename Key> Ranking RankByKey(std::span<const TeamLine> lines, Key key) {
    Ranking ranking;
    ranking.order.resize(lines.size());
    std::iota(ranking.order.begin(), ranking.order.end(), 0);
    std::stable_sort(ranking.order.begin(), ranking.order.end(),
                     [&](int a, int b) { return key(lines[a]) > key(lines[b]); });
    std::vector<char> tied(lines.size(), 0);
    for (std::size_t p = 0; p + 1 < lines.size(); ++p) {
        tied[p] = key(lines[ranking.order[p]]) == key(lines[ranking.order[p + 1]]);
    }
    PlacesFromTies(ranking, tied);
    return ranking;
}

// Sorts order[begin, end) by `key` of each team (greater first), keeping the order among equal
// keys. The deep levels of head-to-head sort thousands of groups of two or three, which an
// insertion sort does without the buffer a stable sort takes; a large group is sorted as keys
// side by side with their positions, rather than looking each team's key up at every comparison.
template <typename KeyOf> void SortByKey(std::vector<int>& order, int begin, int end, KeyOf keyOf) {
    if (end - begin <= 24) {
        for (int p = begin + 1; p < end; ++p) {
            const int team = order[p];
            const auto key = keyOf(team);
            int q = p;
            for (; q > begin && key > keyOf(order[q - 1]); --q) {
                order[q] = order[q - 1];
            }
            order[q] = team;
        }
        return;
    }
    using Key = decltype(keyOf(0));
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(static_cast<std::size_t>(end - begin));
    for (int p = begin; p < end; ++p) {
        keyed.emplace_back(keyOf(order[p]), p);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const auto order = a.first <=> b.first;
        return order != 0 ? order > 0 : a.second < b.second;
    });
    std::vector<int> sorted(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        sorted[i] = order[keyed[i].second];
    }
    std::copy(sorted.begin(), sorted.end(), order.begin() + begin);
}

// The head-to-head ordering of the teams level on points, level by level: every group of teams
// still level at one level is ordered by the games among its own teams. A level's groups lie
// within the groups of the level before, so its games are among those the level before counted:
// each level keeps the games it counted, and the next looks through those alone. The first level
// looks through all the games once; the deep levels, such as those of a table peeling off one team
// at a time, cost what their groups still share.
class HeadToHead {
public:
    HeadToHead(std::span<const TeamLine> lines, std::span<const Result> results)
        : lines_(lines), results_(results), n_(static_cast<int>(lines.size())) {
        groupOf_.resize(n_);
        for (int t = 0; t < n_; ++t) {
            groupOf_[t] = NoGroup(t);
        }
        wins_.assign(n_, 0);
        for_.assign(n_, 0);
        against_.assign(n_, 0);
    }

    Ranking Run() {
        Ranking ranking;
        order_.resize(n_);
        std::iota(order_.begin(), order_.end(), 0);
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int a, int b) { return lines_[a].points > lines_[b].points; });
        tied_.assign(n_, 0);
        std::vector<std::pair<int, int>> groups;
        for (int begin = 0; begin < n_;) {
            int end = begin + 1;
            while (end < n_ && lines_[order_[end]].points == lines_[order_[begin]].points) {
                ++end;
            }
            if (end - begin > 1) {
                groups.emplace_back(begin, end);
            }
            begin = end;
        }
        for (bool first = true; !groups.empty(); first = false) {
            groups = Level(first, groups);
        }
        ranking.order = std::move(order_);
        PlacesFromTies(ranking, tied_);
        return ranking;
    }

private:
    // What the games among its group gave a team, as they order it: points (three a win), then
    // difference, then goals scored.
    std::tuple<std::int64_t, std::int64_t, std::int64_t> MiniKey(int team) const {
        return {wins_[team], for_[team] - against_[team], for_[team]};
    }
    bool SameMini(int a, int b) const {
        return wins_[a] == wins_[b] && for_[a] == for_[b] && against_[a] == against_[b];
    }

    // Orders each group [begin, end) of order_ (teams level on everything before) by the games
    // among its teams; returns the groups still level that those games parted from others.
    std::vector<std::pair<int, int>> Level(bool first, const std::vector<std::pair<int, int>>& groups) {
        for (const auto& [begin, end] : last_) {
            for (int p = begin; p < end; ++p) {
                groupOf_[order_[p]] = NoGroup(order_[p]);
            }
        }
        last_ = groups;
        int group = 0;
        for (const auto& [begin, end] : groups) {
            for (int p = begin; p < end; ++p) {
                const int team = order_[p];
                groupOf_[team] = group;
                wins_[team] = 0;
                for_[team] = 0;
                against_[team] = 0;
            }
            ++group;
        }
        if (first && groups.size() == 1 && groups[0] == std::make_pair(0, n_)) {
            // All the teams are level: every game is among them, and the next level looks
            // through them all again.
            CountAll();
        } else {
            Count(first);
        }

        std::vector<std::pair<int, int>> next;
        for (const auto& [begin, end] : groups) {
            SortByKey(order_, begin, end, [this](int team) { return MiniKey(team); });
            bool parted = false;
            for (int p = begin + 1, part = begin; p <= end; ++p) {
                if (p < end && SameMini(order_[p], order_[p - 1])) {
                    continue;
                }
                parted = parted || p < end;
                if (parted && p - part > 1) {
                    next.emplace_back(part, p);
                }
                part = p;
            }
            if (!parted) {
                // The games among them tell none apart: the overall goals decide, and what they
                // leave level shares a place.
                auto overall = [this](int t) {
                    return std::make_pair(lines_[t].Difference(), lines_[t].goalsFor);
                };
                SortByKey(order_, begin, end, overall);
                for (int p = begin; p + 1 < end; ++p) {
                    tied_[p] = overall(order_[p]) == overall(order_[p + 1]);
                }
            }
        }
        return next;
    }

    void CountAll() {
        std::int64_t* wins = wins_.data();
        std::int64_t* goalsFor = for_.data();
        std::int64_t* goalsAgainst = against_.data();
        for (const Result& game : results_) {
            if (InRange(game, n_)) {
                ++wins[game.winner];
                goalsFor[game.winner] += game.winnerGoals;
                goalsAgainst[game.winner] += game.loserGoals;
                goalsFor[game.loser] += game.loserGoals;
                goalsAgainst[game.loser] += game.winnerGoals;
            }
        }
        allGames_ = true;
    }

    // Counts the games within this level's groups among those the level before counted (all the
    // games at the first level), and keeps them for the next.
    void Count(bool first) {
        const int* groupOf = groupOf_.data();
        std::int64_t* wins = wins_.data();
        std::int64_t* goalsFor = for_.data();
        std::int64_t* goalsAgainst = against_.data();
        const Result* results = results_.data();
        const bool all = first || allGames_;
        const std::size_t candidates = all ? results_.size() : games_.size();
        std::vector<int> counted(candidates);
        std::size_t kept = 0;
        for (std::size_t c = 0; c < candidates; ++c) {
            const int index = all ? static_cast<int>(c) : games_[c];
            const Result& game = results[index];
            if (all && !InRange(game, n_)) {
                continue;
            }
            const int group = groupOf[game.winner];
            if (group == groupOf[game.loser] && group >= 0) {
                ++wins[game.winner];
                goalsFor[game.winner] += game.winnerGoals;
                goalsAgainst[game.winner] += game.loserGoals;
                goalsFor[game.loser] += game.loserGoals;
                goalsAgainst[game.loser] += game.winnerGoals;
                counted[kept++] = index;
            }
        }
        counted.resize(kept);
        games_ = std::move(counted);
        allGames_ = false;
    }

    std::span<const TeamLine> lines_;
    std::span<const Result> results_;
    int n_;
    // A team's group at this level, or NoGroup(team): two teams share a number only in a group,
    // so that the test of a game is one comparison that is seldom true.
    static int NoGroup(int team) { return -1 - team; }
    std::vector<int> groupOf_;
    std::vector<std::pair<int, int>> last_; // the groups of the level before
    // Per team, what the games among its group gave it. Three rows rather than a record per team:
    // a team's games often follow one another, and the count then writes each field on its own
    // instead of writing a record in pieces it reads back at once.
    std::vector<std::int64_t> wins_;
    std::vector<std::int64_t> for_;
    std::vector<std::int64_t> against_;
    // The games the last level counted, by their index in results_; all of them when allGames_.
    std::vector<int> games_;
    bool allGames_ = false;
    std::vector<int> order_;
    std::vector<char> tied_;
};

} // namespace

std::string RankingRuleName(RankingRule rule) {
    switch (rule) {
    case RankingRule::PointsDifferenceGoals:
        return Win1251("Очки, разница, забитые");
    case RankingRule::PointsHeadToHead:
        return Win1251("Очки, личные встречи, разница, забитые");
    case RankingRule::PointsWins:
        return Win1251("Очки, число побед, разница, забитые");
    }
    return {};
}

std::vector<TeamLine> CountLines(int teams, std::span<const Result> results) {
    std::vector<TeamLine> lines(teams);
    // The last results of each team as bits, the latest lowest (1 a win): the form is written once
    // at the end instead of a text being shifted at every game.
    std::vector<std::uint8_t> recent(teams, 0);
    for (const Result& game : results) {
        if (!InRange(game, teams)) {
            continue;
        }
        AddSide(lines[game.winner], true, game.winnerGoals, game.loserGoals);
        recent[game.winner] = static_cast<std::uint8_t>(recent[game.winner] << 1 | 1);
        AddSide(lines[game.loser], false, game.loserGoals, game.winnerGoals);
        recent[game.loser] = static_cast<std::uint8_t>(recent[game.loser] << 1);
    }
    static_assert(FormLength <= 8);
    for (int t = 0; t < teams; ++t) {
        TeamLine& line = lines[t];
        line.team = t;
        for (int i = std::min(line.played, FormLength) - 1; i >= 0; --i) {
            line.form += (recent[t] >> i & 1) != 0 ? 'W' : 'L';
        }
    }
    return lines;
}

Ranking Rank(std::span<const TeamLine> lines, std::span<const Result> results, RankingRule rule) {
    switch (rule) {
    case RankingRule::PointsHeadToHead:
        return HeadToHead(lines, results).Run();
    case RankingRule::PointsWins:
        return RankByKey(lines, [](const TeamLine& line) {
            return std::make_tuple(line.points, line.won, line.Difference(), line.goalsFor);
        });
    case RankingRule::PointsDifferenceGoals:
        break;
    }
    return RankByKey(lines, [](const TeamLine& line) {
        return std::make_tuple(line.points, line.Difference(), line.goalsFor);
    });
}

} // namespace korvalen
