#include "season/Ranking.h"

#include <algorithm>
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
    line.form += won ? 'W' : 'L';
    if (line.form.size() > static_cast<std::size_t>(FormLength)) {
        line.form.erase(0, 1);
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

// The head-to-head ordering of the teams level on points, level by level: every group of teams
// still level at one level is ordered by the games among its own teams. While a level holds a
// good part of all teams, their games are found for all its groups in one pass over the games (a
// level's groups are disjoint); a level of few teams, such as the deep levels of a table peeling
// off one team at a time, finds them through its teams' own lists, so that it costs the games of
// its teams rather than all the games.
class HeadToHead {
public:
    HeadToHead(std::span<const TeamLine> lines, std::span<const Result> results)
        : lines_(lines), results_(results), n_(static_cast<int>(lines.size())) {
        levelOf_.assign(n_, -1);
        groupOf_.assign(n_, -1);
        mini_.assign(n_, {});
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
        for (int level = 0; !groups.empty(); ++level) {
            groups = Level(level, groups);
        }
        ranking.order = std::move(order_);
        PlacesFromTies(ranking, tied_);
        return ranking;
    }

private:
    struct Mini {
        std::int64_t points = 0;
        std::int64_t goalsFor = 0;
        std::int64_t goalsAgainst = 0;
        auto Key() const { return std::make_tuple(points, goalsFor - goalsAgainst, goalsFor); }
    };
    // A team's side of a game: the opponent, its own goals and the other's, the points it got.
    struct Side {
        int opponent;
        int own;
        int other;
        int points;
    };

    // Orders each group [begin, end) of order_ (teams level on everything before) by the games
    // among its teams; returns the groups still level that those games parted from others.
    std::vector<std::pair<int, int>> Level(int level, const std::vector<std::pair<int, int>>& groups) {
        int teams = 0;
        for (int k = 0; k < static_cast<int>(groups.size()); ++k) {
            for (int p = groups[k].first; p < groups[k].second; ++p) {
                levelOf_[order_[p]] = level;
                groupOf_[order_[p]] = k;
                mini_[order_[p]] = {};
            }
            teams += groups[k].second - groups[k].first;
        }
        if (teams * 4 >= n_) {
            for (const Result& game : results_) {
                if (InRange(game, n_) && levelOf_[game.winner] == level && levelOf_[game.loser] == level &&
                    groupOf_[game.winner] == groupOf_[game.loser]) {
                    Add(mini_[game.winner], {game.loser, game.winnerGoals, game.loserGoals, 3});
                    Add(mini_[game.loser], {game.winner, game.loserGoals, game.winnerGoals, 0});
                }
            }
        } else {
            IndexSides();
            for (const auto& [begin, end] : groups) {
                for (int p = begin; p < end; ++p) {
                    const int team = order_[p];
                    for (int s = first_[team]; s < first_[team + 1]; ++s) {
                        const Side& side = sides_[s];
                        if (levelOf_[side.opponent] == level && groupOf_[side.opponent] == groupOf_[team]) {
                            Add(mini_[team], side);
                        }
                    }
                }
            }
        }
        std::vector<std::pair<int, int>> next;
        for (const auto& [begin, end] : groups) {
            const auto first = order_.begin() + begin;
            const auto last = order_.begin() + end;
            std::stable_sort(first, last, [this](int a, int b) { return mini_[a].Key() > mini_[b].Key(); });
            std::vector<int> bounds{begin};
            for (int p = begin + 1; p < end; ++p) {
                if (mini_[order_[p]].Key() != mini_[order_[p - 1]].Key()) {
                    bounds.push_back(p);
                }
            }
            bounds.push_back(end);
            if (bounds.size() == 2) {
                // The games among them tell none apart: the overall goals decide, and what they
                // leave level shares a place.
                auto overall = [this](int t) {
                    return std::make_pair(lines_[t].Difference(), lines_[t].goalsFor);
                };
                std::stable_sort(first, last, [&](int a, int b) { return overall(a) > overall(b); });
                for (int p = begin; p + 1 < end; ++p) {
                    tied_[p] = overall(order_[p]) == overall(order_[p + 1]);
                }
                continue;
            }
            for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
                if (bounds[i + 1] - bounds[i] > 1) {
                    next.emplace_back(bounds[i], bounds[i + 1]);
                }
            }
        }
        return next;
    }

    static void Add(Mini& mini, const Side& side) {
        mini.points += side.points;
        mini.goalsFor += side.own;
        mini.goalsAgainst += side.other;
    }

    // Each team's sides of its games, side by side; made once, when first needed. A game against
    // itself gives the team both sides.
    void IndexSides() {
        if (!first_.empty()) {
            return;
        }
        std::vector<int> count(n_ + 1, 0);
        for (const Result& game : results_) {
            if (InRange(game, n_)) {
                ++count[game.winner];
                ++count[game.loser];
            }
        }
        first_.assign(n_ + 1, 0);
        for (int t = 0; t < n_; ++t) {
            first_[t + 1] = first_[t] + count[t];
        }
        sides_.resize(first_[n_]);
        std::vector<int> next(first_.begin(), first_.end() - 1);
        for (const Result& game : results_) {
            if (InRange(game, n_)) {
                sides_[next[game.winner]++] = {game.loser, game.winnerGoals, game.loserGoals, 3};
                sides_[next[game.loser]++] = {game.winner, game.loserGoals, game.winnerGoals, 0};
            }
        }
    }

    std::span<const TeamLine> lines_;
    std::span<const Result> results_;
    int n_;
    std::vector<int> levelOf_;
    std::vector<int> groupOf_;
    std::vector<Mini> mini_;
    std::vector<int> first_;
    std::vector<Side> sides_;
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
    for (int t = 0; t < teams; ++t) {
        lines[t].team = t;
    }
    for (const Result& game : results) {
        if (!InRange(game, teams)) {
            continue;
        }
        AddSide(lines[game.winner], true, game.winnerGoals, game.loserGoals);
        AddSide(lines[game.loser], false, game.loserGoals, game.winnerGoals);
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
