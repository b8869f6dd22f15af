#include "tables/Standings.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "model/Convert.h"
#include "model/GameHistory.h"
#include "tables/LayoutTexts.h"
#include "tables/NameIndex.h"

namespace korvalen {

namespace {

struct RankKey {
    std::int32_t points = 0;
    std::int64_t difference = 0;
    std::int32_t scored = 0;
};

} // namespace

std::vector<kom> RankTeams(const TeamStore& store) {
    const int n = store.TeamCount;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (n >= 2) {
        // All points first, then the goals, so that the first refused text is the one the
        // conversions meet in that order.
        std::vector<RankKey> keys(n);
        for (int i = 0; i < n; ++i) {
            keys[i].points = StrToInt(store.Teams[i].ochki);
        }
        for (int i = 0; i < n; ++i) {
            keys[i].scored = StrToInt(store.Teams[i].zab);
            keys[i].difference = std::int64_t{keys[i].scored} - StrToInt(store.Teams[i].prop);
        }
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
            const RankKey& x = keys[a];
            const RankKey& y = keys[b];
            if (x.points != y.points) {
                return x.points > y.points;
            }
            if (x.difference != y.difference) {
                return x.difference > y.difference;
            }
            return x.scored > y.scored;
        });
    }
    std::vector<kom> ranked;
    ranked.reserve(n);
    for (int i : order) {
        ranked.push_back(store.Teams[i]);
    }
    return ranked;
}

void FillFinalTable(StringGrid& SG2, const std::vector<kom>& ranked) {
    const int n = static_cast<int>(ranked.size());
    StringGrid::UpdateScope scope(SG2);
    SG2.SetRowCount(n + 1);
    SG2.SetColCount(n + 4);
    const NameIndex index(ranked.data(), n);
    for (int p = 0; p < n; ++p) {
        const kom& team = ranked[p];
        const int row = p + 1;
        SG2.ClearRowFrom(row, 2);
        SG2.SetCell(row + 1, 0, IntToStr(row));
        SG2.SetCell(0, row, IntToStr(row));
        SG2.SetCell(1, row, team.nazv);
        WriteHistoryScores(SG2, row, team.igry, index);
        SG2.SetCell(n + 2, row, team.zab + ":" + team.prop);
        SG2.SetCell(n + 3, row, team.ochki);
    }
    SG2.SetCell(n + 2, 0, GoalsHeaderText());
    SG2.SetCell(n + 3, 0, PointsHeaderText());
    SG2.FitColumns();
}

void ShowStandings(const TeamStore& store, StringGrid& SG2) {
    const std::vector<kom> ranked = RankTeams(store);
    FillFinalTable(SG2, ranked);
}

} // namespace korvalen
