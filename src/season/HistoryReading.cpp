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
        std::size_t start = 0;
        while (start <= history.size()) {
            std::size_t end = history.find('\\', start);
            if (end == std::string_view::npos) {
                end = history.size();
            }
            const std::string_view piece = history.substr(start, end - start);
            start = end + 1;
            const std::size_t bang = piece.find('!');
            if (piece.empty() || bang == std::string_view::npos) {
                continue;
            }
            const int opponent = names.Last(piece.substr(0, bang));
            const std::string_view score = piece.substr(bang + 1);
            const auto own = TryStrToInt(ScoreFirstText(score));
            const auto other = TryStrToInt(ScoreSecondText(score));
            if (opponent < 0 || !own || !other) {
                continue;
            }
            if (*own >= *other) {
                results.push_back({team, opponent, *own, *other, Ground::WinnerHome});
            } else {
                results.push_back({opponent, team, *other, *own, Ground::LoserHome});
            }
        }
    }
    return results;
}

} // namespace korvalen
