// The tables at capacity (6001 teams, about 100 games each): open, recording a game and the
// standings, next to the floors (the bytes read into a buffer already there, ReadTableFile) and
// next to the same work done the plain way (a fit that measures every shown cell, name matching by
// scanning all teams, the two selection passes), so that the gains show up as ratios within one
// run. A cheap fake measure keeps the plain fit from being all font: the figures with the windows'
// real font are those of ui_bench. The fast cases repeat five times, since the machine is shared:
// compare their medians.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/CapacityTableFile.h"
#include "common/Floors.h"
#include "common/HeapInUse.h"
#include "document/Tournament.h"
#include "files/FileIo.h"
#include "files/TableFile.h"
#include "grid/StringGrid.h"
#include "grid/Workers.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/GameHistory.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"
#include "tables/Standings.h"

namespace korvalen::bench {
namespace {

std::atomic<long long> measureCalls{0};

// Cheap and deterministic, so that the plain fit is not dominated by the cost of a font. The calls
// are counted (a big table is measured on several threads, each measuring the distinct texts of its
// own rows once): with the real font each costs about a microsecond.
int Measure(std::string_view text) {
    measureCalls.fetch_add(1, std::memory_order_relaxed);
    return static_cast<int>(text.size()) * 7;
}

CapacityTableFile& Shared() {
    return SharedCapacityTableFile();
}

// A store and a cross table holding the capacity tournament, as Table > Open leaves them.
struct OpenedTable {
    std::unique_ptr<TeamStore> store = std::make_unique<TeamStore>();
    std::unique_ptr<StringGrid> SG = std::make_unique<StringGrid>(Measure);

    OpenedTable() {
        ResetTable(*SG);
        OpenTable(*store, *SG, Shared().tableFile);
    }
};

// The fit as the plain procedure does it: every shown cell measured, column by column.
void LiteralFit(StringGrid& grid) {
    for (int c = 0; c < grid.ColCount(); ++c) {
        int maxWidth = 0;
        for (int r = 0; r < grid.RowCount(); ++r) {
            const int cellWidth = Measure(grid.Cell(c, r));
            if (cellWidth > maxWidth) {
                maxWidth = cellWidth;
            }
        }
        grid.SetColWidth(c, maxWidth + 5);
    }
}

// A table filled as the plain procedures fill it: each history entry compared with every name of
// `teams`, cells written in the order of the entries.
void LiteralFill(const kom* teams, int n, StringGrid& grid) {
    grid.SetRowCount(n + 1);
    grid.SetColCount(n + 4);
    for (int j = 0; j < n; ++j) {
        const kom& team = teams[j];
        grid.SetCell(j + 2, 0, IntToStr(j + 1));
        grid.SetCell(0, j + 1, IntToStr(j + 1));
        grid.SetCell(1, j + 1, team.nazv);
        for (const GameEntry& game : DecodeGames(team.igry)) {
            for (int k = 0; k < n; ++k) {
                if (teams[k].nazv == game.opponent) {
                    grid.SetCell(k + 2, j + 1, std::string(game.score));
                }
            }
        }
        grid.SetCell(n + 2, j + 1, team.zab + ":" + team.prop);
        grid.SetCell(n + 3, j + 1, team.ochki);
    }
    grid.SetCell(n + 2, 0, Win1251("М"));
    grid.SetCell(n + 3, 0, Win1251("О"));
}

// The two selection passes over a copy, converting the texts at every comparison.
std::vector<kom> LiteralPasses(const TeamStore& store) {
    const int n = store.TeamCount;
    std::vector<kom> c(store.Teams.begin(), store.Teams.begin() + n);
    for (int i = 0; i + 1 < n; ++i) {
        int b = i;
        for (int j = i + 1; j < n; ++j) {
            if (StrToInt(c[j].ochki) > StrToInt(c[b].ochki)) {
                b = j;
            }
        }
        std::swap(c[i], c[b]);
    }
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const std::int32_t di = StrToInt(c[i].zab) - StrToInt(c[i].prop);
            const std::int32_t dj = StrToInt(c[j].zab) - StrToInt(c[j].prop);
            if (dj != 0 && di != 0 && dj > di) {
                std::swap(c[i], c[j]);
                break;
            }
        }
    }
    return c;
}

// The floors: the file's bytes into a buffer that already has its pages, and the file into the store.
void BM_FloorReadReusedBuffer(benchmark::State& state) {
    std::string buffer;
    ReadIntoReusedBuffer(Shared().tableFile, buffer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadIntoReusedBuffer(Shared().tableFile, buffer));
    }
}
BENCHMARK(BM_FloorReadReusedBuffer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FloorReadTableFile(benchmark::State& state) {
    auto store = std::make_unique<TeamStore>();
    for (auto _ : state) {
        ReadTableFile(*store, Shared().tableFile);
        benchmark::DoNotOptimize(store->TeamCount);
    }
}
BENCHMARK(BM_FloorReadTableFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Times `open(store, SG)` into an empty store and a grid holding the empty layout, both made and
// destroyed outside the timing; `after(SG)` runs untimed while the opened table is still there.
template <typename Open, typename After> void TimeOpens(benchmark::State& state, Open open, After after) {
    Shared();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TeamStore>();
        auto SG = std::make_unique<StringGrid>(Measure);
        ResetTable(*SG);
        state.ResumeTiming();
        open(*store, *SG);
        state.PauseTiming();
        after(*SG);
        SG.reset();
        store.reset();
        state.ResumeTiming();
    }
}

// Table > Open into a grid that holds the empty layout: read, rebuild and fit.
void BM_Open(benchmark::State& state) {
    long long callsBefore = 0;
    TimeOpens(
        state,
        [&](TeamStore& store, StringGrid& SG) {
            callsBefore = measureCalls;
            benchmark::DoNotOptimize(OpenTable(store, SG, Shared().tableFile));
        },
        [&](const StringGrid& SG) {
            state.counters["cells"] = static_cast<double>(SG.StoredCellCount());
            state.counters["measured"] = static_cast<double>(measureCalls - callsBefore);
        });
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The rebuild of SG alone on 1 to 16 threads (0: as many as Open takes on this machine), for how
// it scales with the threads.
void BM_RebuildByWorkers(benchmark::State& state) {
    const OpenedTable table;
    const TeamStore& store = *table.store;
    const NameIndex index(store.Teams.data(), store.TeamCount);
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto SG = std::make_unique<StringGrid>(Measure);
        ResetTable(*SG);
        state.ResumeTiming();
        RebuildCrossTable(store, *SG, index, {}, workers);
        SG->FitColumns();
        state.PauseTiming();
        SG.reset();
        state.ResumeTiming();
    }
    state.counters["workers"] = workers > 0 ? workers : WorkersForRows(store.TeamCount);
}
BENCHMARK(BM_RebuildByWorkers)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// Opens the capacity table once and keeps it: the run to watch for peak memory.
void BM_OpenCapacityTableOnce(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        OpenedTable table;
        state.counters["cells"] = static_cast<double>(table.SG->StoredCellCount());
    }
}
BENCHMARK(BM_OpenCapacityTableOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LiteralOpen(benchmark::State& state) {
    TimeOpens(
        state,
        [](TeamStore& store, StringGrid& SG) {
            ReadTableFile(store, Shared().tableFile);
            LiteralFill(store.Teams.data(), store.TeamCount, SG);
            LiteralFit(SG);
        },
        [](const StringGrid&) {});
}
BENCHMARK(BM_LiteralOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// One game recorded in the full cross table, its fit included.
void BM_RecordGame(benchmark::State& state) {
    OpenedTable table;
    const NameIndex names(table.store->Teams.data(), table.store->TeamCount);
    const std::string fields[] = {FieldHomeText(), FieldAwayText(), FieldNeutralText()};
    std::uint64_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
    };
    int games = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int w = next(MaxTeams);
        const int l = (w + 1 + next(MaxTeams - 1)) % MaxTeams;
        GameInput input{table.store->Teams[w].nazv, table.store->Teams[l].nazv, fields[games % 3], " 3:1 "};
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecordGame(*table.store, *table.SG, names, input));
        ++games;
    }
}
BENCHMARK(BM_RecordGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LiteralFitOfTheFullTable(benchmark::State& state) {
    OpenedTable table;
    for (auto _ : state) {
        LiteralFit(*table.SG);
    }
    state.counters["shown_cells"] =
        static_cast<double>(table.SG->ColCount()) * static_cast<double>(table.SG->RowCount());
}
BENCHMARK(BM_LiteralFitOfTheFullTable)->Unit(benchmark::kMillisecond)->Iterations(2);

// The standings command into a final table that holds the previous run's table.
void BM_Standings(benchmark::State& state) {
    OpenedTable table;
    StringGrid SG2(Measure);
    ResetTable(SG2);
    ShowStandings(*table.store, SG2);
    for (auto _ : state) {
        ShowStandings(*table.store, SG2);
    }
}
BENCHMARK(BM_Standings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The standings done plainly: the two passes, the fill matching names by scanning, the full fit.
void BM_LiteralStandings(benchmark::State& state) {
    OpenedTable table;
    StringGrid SG2(Measure);
    ResetTable(SG2);
    for (auto _ : state) {
        const std::vector<kom> order = LiteralPasses(*table.store);
        LiteralFill(order.data(), static_cast<int>(order.size()), SG2);
        LiteralFit(SG2);
    }
}
BENCHMARK(BM_LiteralStandings)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ordering alone: the sort against the two passes.
void BM_RankOrder(benchmark::State& state) {
    OpenedTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RankOrder(*table.store));
    }
}
BENCHMARK(BM_RankOrder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LiteralPasses(benchmark::State& state) {
    OpenedTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LiteralPasses(*table.store));
    }
}
BENCHMARK(BM_LiteralPasses)->Unit(benchmark::kMillisecond)->Iterations(1);

// Undo and redo at capacity, through the tournament as the window runs them, next to recording a
// game and OK through it. The tournament keeps a long history: kHistoryGames games recorded first.
constexpr int kHistoryGames = 2000;

struct OpenedTournament {
    std::unique_ptr<Tournament> t = std::make_unique<Tournament>();
    std::vector<GameInput> games;

    OpenedTournament() {
        t->SG().SetMeasure(Measure);
        t->Open(Shared().tableFile);
        // Games between teams drawn afresh, on every kind of field, prepared outside any timing.
        const std::string fields[] = {FieldHomeText(), FieldAwayText(), FieldNeutralText()};
        std::uint64_t seed = 777;
        auto next = [&seed](int n) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
        };
        const TeamStore& store = t->Store();
        for (int i = 0; i < 4096; ++i) {
            const int w = next(MaxTeams);
            const int l = (w + 1 + next(MaxTeams - 1)) % MaxTeams;
            games.push_back({store.Teams[w].nazv, store.Teams[l].nazv, fields[i % 3], " 3:1 "});
        }
    }

    void RecordHistory() {
        for (int i = 0; i < kHistoryGames; ++i) {
            t->RecordGame(games[static_cast<std::size_t>(i) % games.size()]);
        }
    }
};

// A game recorded through the tournament: RecordGame and its command of the history.
void BM_TournamentRecordGame(benchmark::State& state) {
    OpenedTournament opened;
    opened.RecordHistory();
    std::size_t game = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(opened.t->RecordGame(opened.games[game++ % opened.games.size()]));
    }
}
BENCHMARK(BM_TournamentRecordGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same games recorded into a bare store and grid, without a history: what the tournament adds.
void BM_RecordGameWithoutHistory(benchmark::State& state) {
    const OpenedTournament inputs;
    OpenedTable table;
    const NameIndex names(table.store->Teams.data(), table.store->TeamCount);
    std::size_t game = 0;
    for (int i = 0; i < kHistoryGames; ++i) {
        RecordGame(*table.store, *table.SG, names, inputs.games[game++ % inputs.games.size()]);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RecordGame(*table.store, *table.SG, names, inputs.games[game++ % inputs.games.size()]));
    }
}
BENCHMARK(BM_RecordGameWithoutHistory)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Undo of one game; when the history runs out, everything is redone outside the timing.
void BM_UndoGame(benchmark::State& state) {
    OpenedTournament opened;
    opened.RecordHistory();
    Tournament& t = *opened.t;
    for (auto _ : state) {
        if (!t.CanUndo()) {
            state.PauseTiming();
            while (t.CanRedo()) {
                t.Redo();
            }
            state.ResumeTiming();
        }
        t.Undo();
    }
}
BENCHMARK(BM_UndoGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Redo of one game; when nothing is left to redo, everything is undone outside the timing.
void BM_RedoGame(benchmark::State& state) {
    OpenedTournament opened;
    opened.RecordHistory();
    Tournament& t = *opened.t;
    for (auto _ : state) {
        if (!t.CanRedo()) {
            state.PauseTiming();
            while (t.CanUndo()) {
                t.Undo();
            }
            state.ResumeTiming();
        }
        t.Redo();
    }
}
BENCHMARK(BM_RedoGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// OK with the 6001 names over the capacity table and its games; undone outside the timing, so that
// every OK replaces the full table.
void BM_TournamentApplyTeamList(benchmark::State& state) {
    OpenedTournament opened;
    opened.RecordHistory();
    Tournament& t = *opened.t;
    const std::vector<std::string> names = t.TeamNames();
    for (auto _ : state) {
        t.ApplyTeamList(names);
        state.PauseTiming();
        t.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TournamentApplyTeamList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Undo of that OK, which brings the full table back; the OK runs outside the timing.
void BM_UndoTeamList(benchmark::State& state) {
    OpenedTournament opened;
    opened.RecordHistory();
    Tournament& t = *opened.t;
    const std::vector<std::string> names = t.TeamNames();
    for (auto _ : state) {
        state.PauseTiming();
        t.ApplyTeamList(names);
        state.ResumeTiming();
        t.Undo();
    }
}
BENCHMARK(BM_UndoTeamList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

#ifdef __GLIBC__
// The memory of the history after 100 games at capacity: the heap the 100 games take through the
// tournament, less what the same 100 games take recorded into a bare store and grid (the table's
// own growth: longer histories, new cells).
void BM_HistoryMemoryAfter100Games(benchmark::State& state) {
    for (auto _ : state) {
        OpenedTournament opened;
        const double beforeTournament = HeapInUse();
        for (int i = 0; i < 100; ++i) {
            opened.t->RecordGame(opened.games[static_cast<std::size_t>(i)]);
        }
        const double withHistory = HeapInUse() - beforeTournament;

        OpenedTable table;
        const NameIndex names(table.store->Teams.data(), table.store->TeamCount);
        const double beforeBare = HeapInUse();
        for (int i = 0; i < 100; ++i) {
            benchmark::DoNotOptimize(
                RecordGame(*table.store, *table.SG, names, opened.games[static_cast<std::size_t>(i)]));
        }
        const double bare = HeapInUse() - beforeBare;
        state.counters["with_history_MB"] = withHistory / 1e6;
        state.counters["table_growth_MB"] = bare / 1e6;
        state.counters["history_MB"] = (withHistory - bare) / 1e6;
    }
}
BENCHMARK(BM_HistoryMemoryAfter100Games)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace
} // namespace korvalen::bench
