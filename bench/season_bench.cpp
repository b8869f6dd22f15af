// What the games tell, at capacity: the standings table against the first standings (ShowStandings)
// of the same tournament in the same run; head-to-head ranking where every team is level on points
// (its worst case) against the default rule; and the round-robin schedule of 6001 teams (18 million
// fixtures, 36 million in a double round) made, its played games ticked off and rows read where a
// window shows them, with the heap it takes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "common/CapacityTableFile.h"
#include "common/HeapInUse.h"
#include "document/Tournament.h"
#include "grid/StringGrid.h"
#include "season/Fixtures.h"
#include "season/Ranking.h"
#include "season/SeasonTables.h"

namespace korvalen::bench {
namespace {

// The capacity tournament opened as Table > Open leaves it.
Tournament& Opened() {
    static const std::unique_ptr<Tournament> tournament = [] {
        auto t = std::make_unique<Tournament>();
        t->Open(SharedCapacityTableFile().tableFile);
        return t;
    }();
    return *tournament;
}

// The first standings of the run, as the button makes them.
void BM_ShowStandings(benchmark::State& state) {
    Tournament& t = Opened();
    for (auto _ : state) {
        t.ShowStandings();
    }
}
BENCHMARK(BM_ShowStandings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The standings window's table: the games read from the histories, counted, ranked and written.
void BM_StandingsTable(benchmark::State& state) {
    Tournament& t = Opened();
    StringGrid grid;
    for (auto _ : state) {
        t.FillStandingsTable(grid);
    }
    state.counters["rows"] = grid.RowCount();
}
BENCHMARK(BM_StandingsTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The games of the table file read from its histories, once after every change: what the
// standings table pays first after an Open or a recorded game (the table above is filled from games
// already read).
void BM_GamesAfterAChange(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Tournament>();
        t->Open(SharedCapacityTableFile().tableFile);
        StringGrid grid;
        state.ResumeTiming();
        t->FillStandingsTable(grid);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GamesAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same table ranked head to head.
void BM_StandingsTableHeadToHead(benchmark::State& state) {
    Tournament& t = Opened();
    t.SetRule(RankingRule::PointsHeadToHead);
    StringGrid grid;
    for (auto _ : state) {
        t.FillStandingsTable(grid);
    }
    t.SetRule(RankingRule::PointsDifferenceGoals);
}
BENCHMARK(BM_StandingsTableHeadToHead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 6001 teams, each playing the 50 after it in a circle and beating them, and losing to the 50
// before it: 100 games and 150 points each, every team level on points; the goals vary.
struct LevelSeason {
    std::vector<Result> results;
    std::vector<TeamLine> lines;
    LevelSeason() {
        std::mt19937 random(6001);
        for (int team = 0; team < MaxTeams; ++team) {
            for (int step = 1; step <= 50; ++step) {
                const int loser = (team + step) % MaxTeams;
                const int loserGoals = static_cast<int>(random() % 3);
                results.push_back({team, loser, loserGoals + 1 + static_cast<int>(random() % 3), loserGoals,
                                   static_cast<Ground>(random() % 3)});
            }
        }
        lines = CountLines(MaxTeams, results);
    }
};

const LevelSeason& Level() {
    static const LevelSeason season;
    return season;
}

void BM_RankAllLevel(benchmark::State& state) {
    const LevelSeason& season = Level();
    const auto rule = static_cast<RankingRule>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Rank(season.lines, season.results, rule));
    }
    state.counters["games"] = static_cast<double>(season.results.size());
}
// The ranking from the games, as the standings make it: the lines counted, then ranked.
void BM_RankFromGamesAllLevel(benchmark::State& state) {
    const LevelSeason& season = Level();
    const auto rule = static_cast<RankingRule>(state.range(0));
    for (auto _ : state) {
        const std::vector<TeamLine> lines = CountLines(MaxTeams, season.results);
        benchmark::DoNotOptimize(Rank(lines, season.results, rule));
    }
}
BENCHMARK(BM_RankFromGamesAllLevel)
    ->ArgName("rule")
    ->Arg(static_cast<int>(RankingRule::PointsDifferenceGoals))
    ->Arg(static_cast<int>(RankingRule::PointsHeadToHead))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_RankAllLevel)
    ->ArgName("rule")
    ->Arg(static_cast<int>(RankingRule::PointsDifferenceGoals))
    ->Arg(static_cast<int>(RankingRule::PointsHeadToHead))
    ->Arg(static_cast<int>(RankingRule::PointsWins))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The schedule of the capacity tournament made and ticked off by its games, then the rows a window
// shows at the top, in the middle and at the end read, as the window asks for them; the heap it
// holds meanwhile is the counter.
void BM_ScheduleAtCapacity(benchmark::State& state) {
    Tournament& t = Opened();
    const bool twice = state.range(0) != 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        t.MakeSchedule(twice);
        const GamesToPlay games = t.GamesStillToPlay();
        const std::int64_t open =
            games.fixtures.Count() - static_cast<std::int64_t>(games.played.Played().size());
        std::size_t cells = 0;
        for (const std::int64_t first : {std::int64_t{0}, open / 2, open - 40}) {
            for (std::int64_t row = first; row < first + 40; ++row) {
                cells += FixtureCells(games.fixtures, games.played.OpenAt(row), games.played, games.results,
                                      games.names)
                             .size();
            }
        }
        benchmark::DoNotOptimize(cells);
        state.counters["heap_MB"] = (HeapInUse() - before) / 1e6;
        state.counters["fixtures"] = static_cast<double>(games.fixtures.Count());
        state.counters["played"] = static_cast<double>(games.played.Played().size());
    }
}
BENCHMARK(BM_ScheduleAtCapacity)
    ->ArgName("double")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace korvalen::bench
