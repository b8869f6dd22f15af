#include "season/HistoryReading.h"

#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/NameIndex.h"

namespace korvalen {

std::vector<Result> ResultsFromHistories(const TeamStore& store) {
    const NameIndex names(store.Teams.data(), store.TeamCount);
    std::vector<Result> results;
    for (int team = 0; team < store.TeamCount; ++team) {
        ForEachGame(store.Teams[team].igry, [&](const GameEntry& entry) {
            const int opponent = names.Last(entry.opponent);
            const std::size_t sign = entry.score.find_first_not_of("0123456789 ");
            if (opponent < 0 || sign == std::string_view::npos) {
                return;
            }
            const auto own = TryStrToInt(Trim(entry.score.substr(0, sign)));
            const auto other = TryStrToInt(Trim(entry.score.substr(sign + 1)));
            if (!own || !other) {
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
