#include "gamefile/SeasonRecords.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "model/Convert.h"
#include "model/GameHistory.h"

namespace korvalen {

namespace {

// A history built entry by entry as AppendGameEntry builds it (each entry in front of the last
// character), at the cost of its length rather than of its length times its entries: the first
// entry is "\e1\", the second makes "\e1\e2\\", every later one goes in as "\e" before the closing "\".
class HistoryBuilder {
public:
    void Add(std::string_view opponent, std::string_view score) {
        if (entries_ == 0) {
            text_ += '\\';
        } else {
            // Drop the closing backslash(es) of the form and put them back after the entry.
            text_.resize(text_.size() - (entries_ == 1 ? 1 : 2));
            text_ += entries_ == 1 ? "\\" : "\\\\";
        }
        text_.append(opponent);
        text_ += '!';
        text_.append(score);
        text_ += entries_ == 0 ? "\\" : "\\\\";
        ++entries_;
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    int entries_ = 0;
};

struct Sums {
    std::int32_t zab = 0;
    std::int32_t prop = 0;
    std::int32_t ochki = 0;

    // The conversions in recording's order: the first number, then the second, each added at once.
    void AddGoals(std::string_view score) {
        zab = CheckedAdd(zab, StrToInt(ScoreFirstText(score)));
        prop = CheckedAdd(prop, StrToInt(ScoreSecondText(score)));
    }
};

// Calls `visit(game, asWinner)` for each side of each game team `position` took part in, in entry
// order; a game against itself visits the winner's side, then the loser's.
template <typename Visit> void ForEachSide(const Season& season, int position, Visit&& visit) {
    const std::int64_t id = season.Teams()[position].id;
    for (const SeasonGame* held : season.GamesOf(position)) {
        const SeasonGame& game = *held;
        if (game.winner == id) {
            visit(game, true);
        }
        if (game.loser == id) {
            visit(game, false);
        }
    }
}

const std::string& NameOf(const Season& season, std::int64_t id) {
    return season.Teams()[season.PositionOf(id)].name;
}

} // namespace

kom DeriveRecord(const Season& season, int position) {
    const SeasonTeam& team = season.Teams()[position];
    HistoryBuilder history;
    Sums sums;
    ForEachSide(season, position, [&](const SeasonGame& game, bool asWinner) {
        if (asWinner) {
            if (game.field != Field::Away) {
                history.Add(NameOf(season, game.loser), game.score);
            }
            sums.AddGoals(game.score);
            sums.ochki = CheckedAdd(sums.ochki, 3);
        } else {
            const std::string mirrored = ReverseText(game.score);
            if (game.field != Field::Home) {
                history.Add(NameOf(season, game.winner), mirrored);
            }
            sums.AddGoals(mirrored);
        }
    });
    return kom{team.number, team.name, history.Take(), IntToStr(sums.zab), IntToStr(sums.prop),
               IntToStr(sums.ochki)};
}

std::vector<kom> DeriveRecords(const Season& season) {
    std::vector<kom> records;
    records.reserve(season.Teams().size());
    for (int p = 0; p < season.TeamCount(); ++p) {
        records.push_back(DeriveRecord(season, p));
    }
    return records;
}

DerivedRow DeriveRow(const Season& season, int position) {
    DerivedRow row;
    std::vector<std::pair<int, std::string>>& cells = row.results;
    ForEachSide(season, position, [&](const SeasonGame& game, bool asWinner) {
        row.played = true;
        if (asWinner && game.field != Field::Away) {
            cells.emplace_back(season.PositionOf(game.loser) + 2, game.score);
        } else if (!asWinner && game.field != Field::Home) {
            cells.emplace_back(season.PositionOf(game.winner) + 2, std::string(Trim(ReverseText(game.score))));
        }
    });
    // The last game shown under a column is the one that stays: a stable sort keeps entry order
    // within a column, and the last of each run is taken.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && cells[i + 1].first == cells[i].first) {
            continue;
        }
        if (kept != i) {
            cells[kept] = std::move(cells[i]);
        }
        ++kept;
    }
    cells.resize(kept);
    return row;
}

std::string DeriveLabel6(const Season& season) {
    const auto& games = season.Games();
    auto last = std::find_if(games.rbegin(), games.rend(),
                             [](const auto& entry) { return entry.second.field == Field::Neutral; });
    if (last == games.rend()) {
        return {};
    }
    const SeasonGame& neutral = last->second;
    const int w = season.PositionOf(neutral.winner);
    const std::int64_t id = season.Teams()[w].id;
    HistoryBuilder history;
    for (const SeasonGame* held : season.GamesOf(w)) {
        const std::int64_t gameId = held->id;
        if (gameId > neutral.id) {
            break;
        }
        const SeasonGame& game = *held;
        // The caption is taken when the winner's own entry is in, before a loser's entry of a game
        // against itself.
        if (game.winner == id && game.field != Field::Away) {
            history.Add(NameOf(season, game.loser), game.score);
        }
        if (gameId == neutral.id) {
            break;
        }
        if (game.loser == id && game.field != Field::Home) {
            history.Add(NameOf(season, game.winner), ReverseText(game.score));
        }
    }
    return history.Take();
}

} // namespace korvalen
