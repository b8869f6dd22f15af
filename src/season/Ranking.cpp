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

// The head-to-head ordering of the teams level on points. Every level of it costs the games of
// the teams it orders, found through each team's own list of games.
class HeadToHead {
public:
    HeadToHead(std::span<const TeamLine> lines, std::span<const Result> results)
        : lines_(lines), results_(results), n_(static_cast<int>(lines.size())) {
        // The games of each team, a game against itself once.
        std::vector<int> count(n_ + 1, 0);
        for (const Result& game : results) {
            if (InRange(game, n_)) {
                ++count[game.winner];
                if (game.loser != game.winner) {
                    ++count[game.loser];
                }
            }
        }
        first_.assign(n_ + 1, 0);
        for (int t = 0; t < n_; ++t) {
            first_[t + 1] = first_[t] + count[t];
        }
        games_.resize(first_[n_]);
        std::vector<int> next(first_.begin(), first_.end() - 1);
        for (int i = 0; i < static_cast<int>(results.size()); ++i) {
            const Result& game = results[i];
            if (InRange(game, n_)) {
                games_[next[game.winner]++] = i;
                if (game.loser != game.winner) {
                    games_[next[game.loser]++] = i;
                }
            }
        }
        mark_.assign(n_, 0);
        mini_.assign(n_, {});
    }

    Ranking Run() {
        Ranking ranking;
        order_.resize(n_);
        std::iota(order_.begin(), order_.end(), 0);
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int a, int b) { return lines_[a].points > lines_[b].points; });
        tied_.assign(n_, 0);
        for (int begin = 0; begin < n_;) {
            int end = begin + 1;
            while (end < n_ && lines_[order_[end]].points == lines_[order_[begin]].points) {
                ++end;
            }
            Level(begin, end);
            begin = end;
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

    // Orders positions [begin, end) of order_, teams level on everything before.
    void Level(int begin, int end) {
        if (end - begin < 2) {
            return;
        }
        ++stamp_;
        for (int p = begin; p < end; ++p) {
            mark_[order_[p]] = stamp_;
            mini_[order_[p]] = {};
        }
        for (int p = begin; p < end; ++p) {
            const int team = order_[p];
            for (int g = first_[team]; g < first_[team + 1]; ++g) {
                const Result& game = results_[games_[g]];
                if (game.winner == team && mark_[game.loser] == stamp_) {
                    mini_[team].points += 3;
                    mini_[team].goalsFor += game.winnerGoals;
                    mini_[team].goalsAgainst += game.loserGoals;
                }
                if (game.loser == team && mark_[game.winner] == stamp_) {
                    mini_[team].goalsFor += game.loserGoals;
                    mini_[team].goalsAgainst += game.winnerGoals;
                }
            }
        }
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
            // The games among them tell none apart: the overall goals decide, and what they leave
            // level shares a place.
            auto overall = [this](int t) {
                return std::make_pair(lines_[t].Difference(), lines_[t].goalsFor);
            };
            std::stable_sort(first, last, [&](int a, int b) { return overall(a) > overall(b); });
            for (int p = begin; p + 1 < end; ++p) {
                tied_[p] = overall(order_[p]) == overall(order_[p + 1]);
            }
            return;
        }
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            Level(bounds[i], bounds[i + 1]);
        }
    }

    std::span<const TeamLine> lines_;
    std::span<const Result> results_;
    int n_;
    std::vector<int> first_;
    std::vector<int> games_;
    std::vector<int> mark_;
    int stamp_ = 0;
    std::vector<Mini> mini_;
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
