// The copy of both tables an export or a print takes at the click, on the window's thread, at 1000,
// 3000 and 6001 teams (about 100 games each), with the capacity tournament open in the windows and
// its standings shown; beside it, the freeing of that copy (done on the export's worker), a game
// recorded while a copy is held, and the longest pause of the window's event loop during an HTML
// export of both tables from the window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/CapacityTableFile.h"
#include "document/Tournament.h"
#include "grid/Workers.h"
#include "tables/RecordGame.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/export/ExportCommands.h"
#include "ui/export/ExportSnapshot.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"
#include "WindowBenchMain.h"

namespace korvalen::bench {
namespace {

/// The windows with a table open and its standings shown, as a user has them before Экспорт….
struct OpenWindows : Windows {
    explicit OpenWindows(int teams) {
        form1.OpenTableFile(QString::fromStdString(SharedCapacityTableFile(teams).tableFile));
        form1.N12Click();
        QApplication::processEvents();
    }
};

/// The copy the click takes, timed alone; freed outside the timing.
void Click_CopyBothTables(benchmark::State& state) {
    OpenWindows windows(static_cast<int>(state.range(0)));
    const ExportDocument document = DocumentOf(windows.tournament, ExportTables::Both);
    for (auto _ : state) {
        auto snapshot = std::make_unique<ExportSnapshot>(document);
        state.PauseTiming();
        snapshot.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(windows.tournament.SG().StoredCellCount() +
                                                  windows.tournament.SG2().StoredCellCount());
}

/// The same copy as the first of a session meets it: the memory it fills has to be handed to the
/// process afresh (what the copy before gave back is returned to the system outside the timing).
void Click_CopyBothTablesCold(benchmark::State& state) {
    OpenWindows windows(static_cast<int>(state.range(0)));
    const ExportDocument document = DocumentOf(windows.tournament, ExportTables::Both);
    for (auto _ : state) {
        state.PauseTiming();
        WaitForDrops();
        malloc_trim(0);
        state.ResumeTiming();
        auto snapshot = std::make_unique<ExportSnapshot>(document);
        state.PauseTiming();
        snapshot.reset();
        state.ResumeTiming();
    }
}

/// A game recorded in the window while an export's copy is held, against one recorded with no copy
/// held (the second argument 0): the rows the game writes are then copied for the table alone.
/// A copy is taken before each game, outside the timing, so that every game is the first after it.
void Click_RecordGameWhileACopyIsHeld(benchmark::State& state) {
    const int teams = static_cast<int>(state.range(0));
    const bool held = state.range(1) != 0;
    OpenWindows windows(teams);
    const ExportDocument document = DocumentOf(windows.tournament, ExportTables::Both);
    std::uint64_t seed = 12345;
    const auto below = [&seed](int n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto snapshot = held ? std::make_unique<ExportSnapshot>(document) : nullptr;
        const auto& store = windows.tournament.Store();
        const int w = below(teams);
        const int l = (w + 1 + below(teams - 1)) % teams;
        const GameInput input{store.Teams[w].nazv, store.Teams[l].nazv, FieldHomeText(), "12:03"};
        state.ResumeTiming();
        benchmark::DoNotOptimize(windows.tournament.RecordGame(input));
        QApplication::processEvents();
        state.PauseTiming();
        snapshot.reset();
        state.ResumeTiming();
    }
}

/// Freeing the copy, which the export's worker does when the file is written.
void Click_FreeTheCopy(benchmark::State& state) {
    OpenWindows windows(static_cast<int>(state.range(0)));
    const ExportDocument document = DocumentOf(windows.tournament, ExportTables::Both);
    for (auto _ : state) {
        state.PauseTiming();
        auto snapshot = std::make_unique<ExportSnapshot>(document);
        state.ResumeTiming();
        snapshot.reset();
    }
}

/// The longest time the window's event loop went without running a 5 ms timer during Экспорт… of
/// both tables to HTML, from the click (the file dialog answered at once) to the file written; the
/// benchmark's own time is the whole export.
void Window_ExportLongestPause(benchmark::State& state) {
    OpenWindows windows(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("both.html"));
    double longest = 0;
    for (auto _ : state) {
        FileDialog::TheSeam().QueueAnswer(file, QStringLiteral("Веб-страница HTML (*.html)"));
        QElapsedTimer since;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(since.nsecsElapsed()) / 1e6);
            since.start();
        });
        since.start();
        probe.start(5);
        windows.form1.N13Click();
        probe.stop();
    }
    state.counters["longest_pause_ms"] = longest;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(3000)->Arg(MaxTeams)->ArgName("teams");
}

BENCHMARK(Click_CopyBothTables)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Click_CopyBothTablesCold)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Click_RecordGameWhileACopyIsHeld)
    ->ArgNames({"teams", "held"})
    ->ArgsProduct({{1000, 3000, MaxTeams}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(Click_FreeTheCopy)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Window_ExportLongestPause)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korvalen::bench

int main(int argc, char** argv) {
    return korvalen::bench::RunWindowBenchmarks(argc, argv,
                                                [] { korvalen::ProgressDialog::TheSeam().SetNeverShow(true); });
}
