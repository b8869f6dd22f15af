#include "season/HistoryReading.h"

#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/NameIndex.h"

namespace korvalen {

std::vector<Result> ResultsFromHistories(const TeamStore& store) {
    const NameIndex names(store.Teams.data(), store.TeamCount);
    std::vector<Result> results;
    for (int team = 0; team < store.TeamCount; ++team) {
        // The entries as the history holds them: the score with its blanks, read by its places.
        const std::string_view history = store.Teams[team].igry;
        ForEachRawGame(history, [&](const GameEntry& entry) {
            const int opponent = names.Last(entry.opponent);
            const auto own = TryStrToInt(ScoreFirstText(entry.score));
            const auto other = TryStrToInt(ScoreSecondText(entry.score));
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
    return results;
}

} // namespace korvalen
