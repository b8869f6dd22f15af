// The season's windows at capacity (6001 teams, about 100 games each), offscreen: the standings
// window filled against the first standings (the button's ShowStandings) in the same run, and the
// schedule of 6001 teams (18 million fixtures; 36 million in a double round) made and shown in the
// schedule window with its rows made as they are drawn, then scrolled to the middle and the end;
// the heap the window's schedule takes is a counter.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <memory>

#include "common/CapacityTableFile.h"
#include "common/HeapInUse.h"
#include "document/Tournament.h"
#include "ui/application/UiLook.h"
#include "ui/widgets/FixtureModel.h"
#include "ui/widgets/GridView.h"
#include "ui/windows/ScheduleWindow.h"
#include "ui/windows/StandingsWindow.h"
#include "WindowBenchMain.h"

namespace korvalen::bench {
namespace {

std::unique_ptr<Tournament> OpenedCapacity() {
    auto tournament = std::make_unique<Tournament>();
    tournament->SG().SetMeasure(GridView::FontMeasure(WindowFont(16)));
    tournament->SG2().SetMeasure(GridView::FontMeasure(WindowFont(13)));
    tournament->Open(SharedCapacityTableFile().tableFile);
    return tournament;
}

// The first standings of a freshly opened capacity table, as the button makes them.
void Window_FirstStandings(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tournament = OpenedCapacity();
        state.ResumeTiming();
        tournament->ShowStandings();
        state.PauseTiming();
        tournament.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Window_FirstStandings)->Unit(benchmark::kMillisecond)->Iterations(5);

// The standings window shown for a freshly opened capacity table, drawn.
void Window_StandingsWindow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tournament = OpenedCapacity();
        auto window = std::make_unique<StandingsWindow>(*tournament);
        state.ResumeTiming();
        window->ShowWindow();
        QApplication::processEvents();
        state.PauseTiming();
        state.counters["rows"] = window->Table().RowCount();
        window.reset();
        tournament.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Window_StandingsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The schedule made and shown, drawn at the top, then scrolled to the middle and to the end.
void Window_ScheduleAtCapacity(benchmark::State& state) {
    const bool twice = state.range(0) != 0;
    auto tournament = OpenedCapacity();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<ScheduleWindow>(*tournament);
        QApplication::processEvents();
        const double before = HeapInUse();
        state.ResumeTiming();
        tournament->MakeSchedule(twice);
        window->ShowWindow();
        QApplication::processEvents();
        QScrollBar* bar = window->FixturesView()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        state.PauseTiming();
        state.counters["heap_MB"] = (HeapInUse() - before) / 1e6;
        state.counters["rows"] = window->Fixtures()->rowCount();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Window_ScheduleAtCapacity)
    ->ArgName("double")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace korvalen::bench

int main(int argc, char** argv) {
    return korvalen::bench::RunWindowBenchmarks(argc, argv, [] { korvalen::bench::SharedCapacityTableFile(); });
}
