#include "gamefile/SeasonRecords.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/Convert.h"
#include "model/GameHistory.h"

namespace korvalen {

namespace {

// Appends an entry to `history`, which holds `entries` entries, as AppendGameEntry puts it in front
// of the last character, at the cost of the entry alone: the first makes "\e1\", the second
// "\e1\e2\\", and each later one goes in before the closing "\\", which is the same as appending it
// with a "\\" of its own.
void AddEntry(std::string& history, int entries, std::string_view opponent, std::string_view score) {
    if (entries == 0) {
        history += '\\';
    }
    history.append(opponent);
    history += '!';
    history.append(score);
    history.append(entries == 0 ? "\\" : "\\\\");
}

// A history built entry by entry.
class HistoryBuilder {
public:
    void Add(std::string_view opponent, std::string_view score) {
        AddEntry(text_, entries_++, opponent, score);
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    int entries_ = 0;
};

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A score's number as StrToInt reads it: one or two digits at once, anything else (and its error)
// the general way.
std::int32_t ReadNumber(std::string_view text) {
    if (text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1])) {
        return (text[0] - '0') * 10 + (text[1] - '0');
    }
    if (text.size() == 1 && IsDigit(text[0])) {
        return text[0] - '0';
    }
    return StrToInt(text);
}

// CheckedAdd, whose error is only made when the sum leaves the range.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return CheckedAdd(a, b);
    }
    return sum;
}

struct Sums {
    std::int32_t zab = 0;
    std::int32_t prop = 0;
    std::int32_t ochki = 0;

    // The conversions in recording's order: the first number, then the second, each added at once
    // (ScoreFirstText and ScoreSecondText's pieces).
    void AddGoals(std::string_view score) {
        zab = Add(zab, ReadNumber(Trim(score.substr(0, 2))));
        prop = Add(prop, ReadNumber(score.size() <= 3 ? std::string_view() : Trim(score.substr(3, 2))));
    }
};

const std::string& NameOf(const Season& season, std::int64_t id) {
    return season.Teams()[season.PositionOf(id)].name;
}

// Games are asked for this many games ahead of their reading: a team's games lie far apart among
// the season's, and reading them is much of what deriving a big season waits for.
constexpr std::size_t GamesAhead = 8;

} // namespace

std::string_view ResultCell::Text(std::string& scratch) const {
    if (size_ != FromGame) {
        return std::string_view(bytes_, size_);
    }
    const SeasonGame* game = nullptr;
    std::memcpy(&game, bytes_, sizeof game);
    if (!mirrored_) {
        return game->score;
    }
    scratch = ReverseText(game->score);
    return Trim(scratch);
}

TeamDerivation::TeamDerivation(const Season& season)
    : season_(season),
      marked_(static_cast<std::size_t>(season.TeamCount() + 2) / 64 + 1, 0),
      cellAt_(std::make_unique_for_overwrite<ResultCell[]>(static_cast<std::size_t>(season.TeamCount()) + 2)) {}

std::size_t TeamDerivation::MaxCells(const Season& season, int position) {
    // A game shows at most one cell in the row (both sides of a game against itself share its
    // column), and a column at most one.
    return std::min(season.GamesOf(position).size(), static_cast<std::size_t>(season.TeamCount()));
}

int TeamDerivation::PositionOfTeam(std::int64_t id) const {
    // Ids are 1, 2, ... until a team is withdrawn: the search only then.
    const std::vector<SeasonTeam>& teams = season_.Teams();
    if (id >= 1 && id <= static_cast<std::int64_t>(teams.size()) &&
        teams[static_cast<std::size_t>(id - 1)].id == id) {
        return static_cast<int>(id - 1);
    }
    return season_.PositionOf(id);
}

std::size_t TeamDerivation::Derive(int position, kom& record, ResultCell* cells) {
    return Run<true>(position, &record, cells);
}

std::size_t TeamDerivation::DeriveCells(int position, ResultCell* cells) {
    return Run<false>(position, nullptr, cells);
}

template <bool WithRecord> std::size_t TeamDerivation::Run(int position, kom* record, ResultCell* cells) {
    const std::vector<SeasonTeam>& teams = season_.Teams();
    const std::int64_t id = teams[static_cast<std::size_t>(position)].id;
    const std::vector<const SeasonGame*>& games = season_.GamesOf(position);
    Sums sums;
    int entries = 0;
    history_.clear();
    const auto addEntry = [&](std::string_view opponent, std::string_view score) {
        AddEntry(history_, entries++, opponent, score);
    };
    std::size_t lowest = marked_.size();
    std::size_t highest = 0;
    const auto show = [&](int opponent) -> ResultCell& {
        const auto col = static_cast<std::size_t>(opponent) + 2;
        marked_[col / 64] |= std::uint64_t{1} << (col % 64);
        lowest = std::min(lowest, col / 64);
        highest = std::max(highest, col / 64);
        ResultCell& cell = cellAt_[col];
        cell.col_ = static_cast<std::int32_t>(col);
        return cell;
    };
    const auto hold = [](ResultCell& cell, std::string_view text, const SeasonGame& game, bool mirrored) {
        if (text.size() <= sizeof cell.bytes_) {
            cell.size_ = static_cast<std::uint8_t>(text.size());
            std::memcpy(cell.bytes_, text.data(), text.size());
            return;
        }
        cell.size_ = ResultCell::FromGame;
        cell.mirrored_ = mirrored;
        const SeasonGame* held = &game;
        std::memcpy(cell.bytes_, &held, sizeof held);
    };
    // Set up to bring the marks back when a score's number fails part way: the next team starts clean.
    struct Unmark {
        std::vector<std::uint64_t>& marked;
        const std::size_t& from;
        const std::size_t& to;
        ~Unmark() {
            for (std::size_t w = from; w <= to && w < marked.size(); ++w) {
                marked[w] = 0;
            }
        }
    } unmark{marked_, lowest, highest};

    // The first games are asked for together, rather than each missed in turn.
    for (std::size_t i = 0; i < GamesAhead && i < games.size(); ++i) {
        __builtin_prefetch(&games[i]->winner);
        __builtin_prefetch(&games[i]->field);
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (i + GamesAhead < games.size()) {
            // What is read of a game, from its teams to its field, spans two cache lines at most.
            const SeasonGame* ahead = games[i + GamesAhead];
            __builtin_prefetch(&ahead->winner);
            __builtin_prefetch(&ahead->field);
        }
        const SeasonGame& game = *games[i];
        const std::string_view score = game.score;
        if (game.winner == id) {
            const int loser = PositionOfTeam(game.loser);
            if (game.field != Field::Away) {
                if constexpr (WithRecord) {
                    addEntry(teams[static_cast<std::size_t>(loser)].name, score);
                }
                hold(show(loser), score, game, false);
            }
            if constexpr (WithRecord) {
                sums.AddGoals(score);
                sums.ochki = Add(sums.ochki, 3);
            }
        }
        if (game.loser == id) {
            // ReverseText's mirror: of a five-byte score each number's digits stay in order.
            char five[5];
            std::string_view mirrored;
            if (score.size() == 5) {
                const auto pair = [](char left, char right, char* to) {
                    const bool kept = IsDigit(left) && IsDigit(right);
                    to[0] = kept ? left : right;
                    to[1] = kept ? right : left;
                };
                pair(score[3], score[4], five);
                five[2] = score[2];
                pair(score[0], score[1], five + 3);
                mirrored = std::string_view(five, 5);
            } else {
                reversed_.assign(score.rbegin(), score.rend());
                mirrored = reversed_;
            }
            if (game.field != Field::Home) {
                const int winner = PositionOfTeam(game.winner);
                if constexpr (WithRecord) {
                    addEntry(teams[static_cast<std::size_t>(winner)].name, mirrored);
                }
                hold(show(winner), Trim(mirrored), game, true);
            }
            if constexpr (WithRecord) {
                sums.AddGoals(mirrored);
            }
        }
    }

    if constexpr (WithRecord) {
        const SeasonTeam& team = teams[static_cast<std::size_t>(position)];
        record->nomer = team.number;
        record->nazv = team.name;
        record->igry.assign(history_);
        record->zab = IntToStr(sums.zab);
        record->prop = IntToStr(sums.prop);
        record->ochki = IntToStr(sums.ochki);
    }
    // The cells in column order, read off the marks without sorting them.
    std::size_t count = 0;
    for (std::size_t w = lowest; w <= highest && w < marked_.size(); ++w) {
        for (std::uint64_t bits = marked_[w]; bits != 0; bits &= bits - 1) {
            cells[count++] = cellAt_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
        }
    }
    return count;
}

kom DeriveRecord(const Season& season, int position) {
    TeamDerivation derivation(season);
    std::vector<ResultCell> cells(TeamDerivation::MaxCells(season, position));
    kom record;
    derivation.Derive(position, record, cells.data());
    return record;
}

std::vector<kom> DeriveRecords(const Season& season) {
    TeamDerivation derivation(season);
    std::vector<ResultCell> cells;
    std::vector<kom> records(season.Teams().size());
    for (int p = 0; p < season.TeamCount(); ++p) {
        cells.resize(std::max(cells.size(), TeamDerivation::MaxCells(season, p)));
        derivation.Derive(p, records[static_cast<std::size_t>(p)], cells.data());
    }
    return records;
}

DerivedRow DeriveRow(const Season& season, int position) {
    TeamDerivation derivation(season);
    std::vector<ResultCell> cells(TeamDerivation::MaxCells(season, position));
    const std::size_t count = derivation.DeriveCells(position, cells.data());
    DerivedRow row;
    std::string scratch;
    for (std::size_t i = 0; i < count; ++i) {
        row.results.emplace_back(cells[i].Col(), std::string(cells[i].Text(scratch)));
    }
    row.played = !season.GamesOf(position).empty();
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
