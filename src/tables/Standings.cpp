#include "tables/Standings.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>

#include "model/Convert.h"
#include "tables/NameIndex.h"
#include "tables/TeamRows.h"

namespace korvalen {

namespace {

struct RankKey {
    std::int32_t points = 0;
    std::int64_t difference = 0;
    std::int32_t scored = 0;
};

} // namespace

std::vector<int> RankOrder(const TeamStore& store) {
    const int n = store.TeamCount;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2) {
        return order;
    }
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
    return order;
}

void ShowStandings(const TeamStore& store, StringGrid& SG2, const ProgressStage& stage, int workers) {
    ShowStandings(store, SG2, RankOrder(store), stage, workers);
}

void ShowStandings(const TeamStore& store, StringGrid& SG2, const std::vector<int>& order,
                   const ProgressStage& stage, int workers) {
    if (static_cast<int>(order.size()) != store.TeamCount) {
        throw std::logic_error("the standings' order must hold every team once");
    }
    // The order is complete before SG2 is touched; the rows are read from the store in place, so
    // that no record is copied.
    std::vector<const kom*> teams;
    for (int i : order) {
        teams.push_back(&store.Teams[i]);
    }
    const int n = static_cast<int>(teams.size());
    const NameIndex index(teams);
    StringGrid::UpdateScope scope(SG2);
    // What SG2 showed is set aside while the rows are written, so that a stop part way can put it
    // back. The command does not write the first two headers: they keep what the grid showed.
    const std::string numberHeader(SG2.Cell(0, 0));
    const std::string teamHeader(SG2.Cell(1, 0));
    StringGrid::Contents former = SG2.TakeContents();
    try {
        SG2.SetRowCount(n + 1);
        SG2.SetColCount(n + 4);
        SG2.SetCell(0, 0, numberHeader);
        SG2.SetCell(1, 0, teamHeader);
        WriteTeamTable(
            SG2, [&teams](int pos) { return TeamFields::Of(*teams[pos]); }, index, n, workers, stage);
    } catch (...) {
        SG2.SwapContents(former);
        throw;
    }
    SG2.FitColumns();
}

} // namespace korvalen
