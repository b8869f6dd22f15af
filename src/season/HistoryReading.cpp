#include "season/HistoryReading.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "grid/Workers.h"
#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/NameIndex.h"

namespace korvalen {

namespace {

// A number of a score's place as TryStrToInt reads it; the one or two digits the score edit
// writes are read straight away, since this runs for every game of a table.
std::optional<std::int32_t> GoalsOfPlace(std::string_view text) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() == 1 && digit(text[0])) {
        return text[0] - '0';
    }
    if (text.size() == 2 && digit(text[0]) && digit(text[1])) {
        return (text[0] - '0') * 10 + (text[1] - '0');
    }
    return TryStrToInt(text);
}

// The results of the histories of teams [begin, end), appended to `results` in team order.
void ReadTeams(const TeamStore& store, const NameIndex& names, int begin, int end, std::vector<Result>& results) {
    for (int team = begin; team < end; ++team) {
        // The entries as the history holds them: the score with its blanks, read by its places.
        const std::string_view history = store.Teams[team].igry;
        ForEachRawGame(history, [&](const GameEntry& entry) {
            const int opponent = names.Last(entry.opponent);
            const auto own = GoalsOfPlace(ScoreFirstText(entry.score));
            const auto other = GoalsOfPlace(ScoreSecondText(entry.score));
            if (opponent < 0 || !own || !other) {
                return;
            }
            if (*own >= *other) {
                results.push_back({team, opponent, *own, *other, Ground::WinnerHome});
            } else {
                results.push_back({opponent, team, *other, *own, Ground::LoserHome});
            }
        });
    }
}

} // namespace

std::vector<Result> ResultsFromHistories(const TeamStore& store) {
    return ResultsFromHistories(store, WorkersForRows(store.TeamCount));
}

std::vector<Result> ResultsFromHistories(const TeamStore& store, int workers) {
    const NameIndex names(store.Teams.data(), store.TeamCount);
    std::vector<Result> results;
    if (workers <= 1) {
        ReadTeams(store, names, 0, store.TeamCount, results);
        return results;
    }
    // Each piece of teams into its own list, joined in team order afterwards.
    constexpr int Grain = 64;
    std::vector<std::vector<Result>> pieces((store.TeamCount + Grain - 1) / Grain);
    ParallelFor(store.TeamCount, workers, Grain, [&](int, int begin, int end) {
        // Grown in a list of the thread's own: the lists of the pieces lie side by side, and
        // threads growing neighbours would share their cache lines at every game.
        std::vector<Result> piece;
        ReadTeams(store, names, begin, end, piece);
        pieces[begin / Grain] = std::move(piece);
    });
    std::size_t total = 0;
    for (const auto& piece : pieces) {
        total += piece.size();
    }
    results.reserve(total);
    for (const auto& piece : pieces) {
        results.insert(results.end(), piece.begin(), piece.end());
    }
    return results;
}

} // namespace korvalen
