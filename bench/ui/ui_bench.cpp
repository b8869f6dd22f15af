// Open, recording a game and the standings at 1000, 3000 and 6001 teams (about 100 games each),
// through the core routines and through the main window offscreen, all with the window fonts' real
// measure, next to two floors on the same file in the same run: its bytes read into a buffer that
// is already there, and ReadTableFile. Each operation starts from what a user would have at that
// moment: a first Open or a first standings into grids that have measured nothing yet, and games
// between teams chosen afresh each time, so that no history grows beyond a realistic length. The
// fonts are warmed up before any timing, so the figures do not depend on the order of the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ctime>
#include <string>

#include "common/CapacityTableFile.h"
#include "common/Floors.h"
#include "document/Tournament.h"
#include "files/TableFile.h"
#include "grid/Workers.h"
#include "tables/CrossTable.h"
#include "tables/OpenTable.h"
#include "tables/RecordGame.h"
#include "ui/application/UiLook.h"
#include "ui/desktop/RecoveryKeeper.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"
#include "WindowBenchMain.h"

namespace korvalen::bench {
namespace {

const CapacityTableFile& Fixture(const benchmark::State& state) {
    return SharedCapacityTableFile(static_cast<int>(state.range(0)));
}

/// The processor time of the whole process so far, every thread's, in seconds.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Sums the processor time of the whole process and the wall time over the timed parts of a run,
/// and reports them beside the benchmark's own figure: "cpu_ms" per iteration, and "cpu/wall", how
/// many processors' time the operation took on the average while it ran.
class CpuBesideWall {
public:
    void Start() {
        cpu_ = ProcessCpuSeconds();
        wall_ = std::chrono::steady_clock::now();
    }
    void Stop() {
        cpuTotal_ += ProcessCpuSeconds() - cpu_;
        wallTotal_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    }
    void Report(benchmark::State& state) const {
        const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["cpu_ms"] = cpuTotal_ * 1e3 / iterations;
        state.counters["cpu/wall"] = wallTotal_ > 0 ? cpuTotal_ / wallTotal_ : 0;
    }

private:
    double cpu_ = 0;
    std::chrono::steady_clock::time_point wall_;
    double cpuTotal_ = 0;
    double wallTotal_ = 0;
};

/// A tournament whose grids measure in the window fonts (16 pixels for SG, 13 for SG2), as the
/// windows make them, without the windows.
std::unique_ptr<Tournament> CoreTournament() {
    auto tournament = std::make_unique<Tournament>();
    tournament->SG().SetMeasure(GridView::FontMeasure(WindowFont(16)));
    tournament->SG2().SetMeasure(GridView::FontMeasure(WindowFont(13)));
    return tournament;
}

/// The window's grid SG or SG2.
GridView* Grid(TForm1& form, const char* name) {
    return form.findChild<GridView*>(QString::fromLatin1(name));
}

/// Picks the games of a recording run: a fixed sequence of distinct pairs and fields.
class GamePicker {
public:
    explicit GamePicker(int teams) : teams_(teams) {}
    GameInput Next(const TeamStore& store) {
        const int w = Below(teams_);
        const int l = (w + 1 + Below(teams_ - 1)) % teams_;
        const std::string* fields[] = {&FieldHomeText(), &FieldAwayText(), &FieldNeutralText()};
        return GameInput{store.Teams[w].nazv, store.Teams[l].nazv, *fields[games_++ % 3], "12:03"};
    }

private:
    int Below(int n) {
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed_ >> 33) % static_cast<std::uint64_t>(n));
    }
    int teams_;
    int games_ = 0;
    std::uint64_t seed_ = 12345;
};

void Floor_ReadReusedBuffer(benchmark::State& state) {
    const auto& file = Fixture(state);
    std::string buffer;
    ReadIntoReusedBuffer(file.tableFile, buffer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadIntoReusedBuffer(file.tableFile, buffer));
    }
}

void Floor_ReadTableFile(benchmark::State& state) {
    const auto& file = Fixture(state);
    auto store = std::make_unique<TeamStore>();
    for (auto _ : state) {
        ReadTableFile(*store, file.tableFile);
        benchmark::DoNotOptimize(store->TeamCount);
    }
}

/// Table > Open of the file into a tournament just started: read, rebuild, measure and fit SG.
/// `windowsFirst` makes and drops the windows first, outside the timing, as Window_Open does before
/// each Open: the row builders' threads have gone idle by then, as they have before a user's Open,
/// so that the two differ only by what the windows do.
void TimeCoreOpen(benchmark::State& state, bool windowsFirst) {
    const auto& file = Fixture(state);
    CpuBesideWall cpu;
    for (auto _ : state) {
        state.PauseTiming();
        if (windowsFirst) {
            std::make_unique<Windows>().reset();
        }
        auto tournament = CoreTournament();
        state.ResumeTiming();
        cpu.Start();
        tournament->Open(file.tableFile);
        cpu.Stop();
        state.PauseTiming();
        tournament.reset();
        state.ResumeTiming();
    }
    cpu.Report(state);
}

void Core_Open(benchmark::State& state) {
    TimeCoreOpen(state, false);
}

void Core_OpenAfterWindowsMade(benchmark::State& state) {
    TimeCoreOpen(state, true);
}

/// The same Open from the window, from the accepted dialog to the grid drawn.
void Window_Open(benchmark::State& state) {
    const auto& file = Fixture(state);
    const QString path = QString::fromStdString(file.tableFile);
    CpuBesideWall cpu;
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_unique<Windows>();
        state.ResumeTiming();
        cpu.Start();
        windows->form1.OpenTableFile(path);
        QApplication::processEvents();
        cpu.Stop();
        state.PauseTiming();
        windows.reset();
        state.ResumeTiming();
    }
    cpu.Report(state);
}

/// Open as users do it: in windows that already show the capacity table (opened, its standings
/// shown, both grids drawn), from the accepted dialog to the new grid drawn. The table it replaces
/// is in the timing, however it is freed.
void Window_OpenOverOpenTable(benchmark::State& state) {
    const auto& file = Fixture(state);
    const QString path = QString::fromStdString(file.tableFile);
    const QString capacity = QString::fromStdString(SharedCapacityTableFile(MaxTeams).tableFile);
    CpuBesideWall cpu;
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_unique<Windows>();
        windows->form1.OpenTableFile(capacity);
        windows->form1.N12Click();
        QApplication::processEvents();
        Grid(windows->form1, "SG")->viewport()->repaint();
        Grid(windows->form1, "SG2")->viewport()->repaint();
        state.ResumeTiming();
        cpu.Start();
        windows->form1.OpenTableFile(path);
        QApplication::processEvents();
        Grid(windows->form1, "SG")->viewport()->repaint();
        cpu.Stop();
        state.PauseTiming();
        windows.reset();
        state.ResumeTiming();
    }
    cpu.Report(state);
}

/// The rebuild at a given size on a given number of threads (Open's own choice when 0), through
/// the core routine with the window font's measure: where a second thread starts to pay.
void Core_OpenByWorkers(benchmark::State& state) {
    const CapacityTableFile& file = SharedCapacityTableFile(static_cast<int>(state.range(0)));
    const int workers = static_cast<int>(state.range(1));
    const StringGrid::MeasureFn measure = GridView::FontMeasure(WindowFont(16));
    CpuBesideWall cpu;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TeamStore>();
        auto SG = std::make_unique<StringGrid>(measure);
        ResetTable(*SG);
        state.ResumeTiming();
        cpu.Start();
        benchmark::DoNotOptimize(OpenTable(*store, *SG, file.tableFile, nullptr, workers));
        cpu.Stop();
        state.PauseTiming();
        SG.reset();
        store.reset();
        state.ResumeTiming();
    }
    cpu.Report(state);
}

/// How long the warm-up's Open at capacity took: the first of the process.
double firstOpenSeconds = 0;

/// The first Open at capacity in the process, from the warm-up: it pays the fonts, the style and
/// the row builders' threads with their fonts, which every later Open finds ready.
void Window_FirstOpenInProcess(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(firstOpenSeconds);
    }
}

/// The first standings after an Open: SG2 has measured nothing of this table yet.
void Core_Standings(benchmark::State& state) {
    const auto& file = Fixture(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto tournament = CoreTournament();
        tournament->Open(file.tableFile);
        state.ResumeTiming();
        tournament->ShowStandings();
        state.PauseTiming();
        tournament.reset();
        state.ResumeTiming();
    }
}

void Window_Standings(benchmark::State& state) {
    const auto& file = Fixture(state);
    const QString path = QString::fromStdString(file.tableFile);
    CpuBesideWall cpu;
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_unique<Windows>();
        windows->form1.OpenTableFile(path);
        QApplication::processEvents();
        state.ResumeTiming();
        cpu.Start();
        windows->form1.N12Click();
        QApplication::processEvents();
        cpu.Stop();
        state.PauseTiming();
        windows.reset();
        state.ResumeTiming();
    }
    cpu.Report(state);
}

/// One game each time, between teams chosen afresh, its fit included.
void Core_RecordGame(benchmark::State& state) {
    const auto& file = Fixture(state);
    auto tournament = CoreTournament();
    tournament->Open(file.tableFile);
    GamePicker picker(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const GameInput input = picker.Next(tournament->Store());
        state.ResumeTiming();
        benchmark::DoNotOptimize(tournament->RecordGame(input));
    }
}

/// The same games through the panel and BitBtn1, with what the window repaints.
// Recording games through BitBtn1, with a recovery copy of every change kept or not.
void RecordGames(benchmark::State& state, bool recovery) {
    const auto& file = Fixture(state);
    Windows windows;
    windows.form1.OpenTableFile(QString::fromStdString(file.tableFile));
    QApplication::processEvents();
    QTemporaryDir state_folder;
    std::unique_ptr<RecoveryKeeper> keeper;
    if (recovery) {
        keeper = std::make_unique<RecoveryKeeper>(windows.tournament,
                                                  state_folder.filePath(QStringLiteral("recovery")));
    }
    GamePicker picker(static_cast<int>(state.range(0)));
    auto combo = [&](const char* name) {
        return windows.form1.findChild<QComboBox*>(QString::fromLatin1(name));
    };
    QComboBox* const cb1 = combo("CB1");
    QComboBox* const cb2 = combo("CB2");
    QComboBox* const cb3 = combo("CB3");
    auto* const me1 = windows.form1.findChild<ScoreEdit*>(QStringLiteral("ME1"));
    for (auto _ : state) {
        state.PauseTiming();
        const GameInput input = picker.Next(windows.tournament.Store());
        cb1->setEditText(ToQString(input.winner));
        cb2->setEditText(ToQString(input.loser));
        cb3->setEditText(ToQString(input.field));
        me1->setText(ToQString(input.score));
        state.ResumeTiming();
        windows.form1.BitBtn1Click();
        QApplication::processEvents();
    }
    if (keeper) {
        keeper->Flush();
    }
}

void Window_RecordGame(benchmark::State& state) {
    RecordGames(state, false);
}

/// One whole recovery copy after a game, waited for: the copy of the teams, their table file's
/// bytes and the atomic write. The window never waits for more than the first part of it.
void Window_RecoveryCopyAndWrite(benchmark::State& state) {
    const auto& file = Fixture(state);
    Windows windows;
    windows.form1.OpenTableFile(QString::fromStdString(file.tableFile));
    QTemporaryDir folder;
    RecoveryKeeper keeper(windows.tournament, folder.filePath(QStringLiteral("recovery")), 60000);
    GamePicker picker(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        windows.tournament.RecordGame(picker.Next(windows.tournament.Store()));
        state.ResumeTiming();
        keeper.Flush();
    }
}

/// The same games while the recovery copy is kept: the window's share of it (the copies of the
/// teams the timer takes) is inside the timing, the writing on its thread is not waited for.
void Window_RecordGameWithRecovery(benchmark::State& state) {
    RecordGames(state, true);
}

/// Scrolling the full grid and repainting: must not depend on its size.
void Window_ScrollAndPaint(benchmark::State& state) {
    const auto& file = Fixture(state);
    Windows windows;
    windows.form1.OpenTableFile(QString::fromStdString(file.tableFile));
    QApplication::processEvents();
    GridView* sg = Grid(windows.form1, "SG");
    int step = 0;
    for (auto _ : state) {
        sg->verticalScrollBar()->setValue((step * 37) % sg->verticalScrollBar()->maximum());
        sg->horizontalScrollBar()->setValue((step * 53) % sg->horizontalScrollBar()->maximum());
        ++step;
        sg->viewport()->repaint();
    }
}

/// Every team name of the table measured once in SG's font on one thread, through a measure made
/// afresh: what shaping the names costs a grid, which the row builders share between them.
void Measure_Names(benchmark::State& state) {
    const auto& file = Fixture(state);
    const std::vector<kom>& teams = file.tournament.teams;
    for (auto _ : state) {
        const StringGrid::MeasureFn measure = GridView::FontMeasure(WindowFont(16));
        long long sum = 0;
        for (const kom& team : teams) {
            sum += measure(team.nazv);
        }
        benchmark::DoNotOptimize(sum);
    }
}

/// The same names measured by the threads the row builders use, each a share of them, through one
/// measure made afresh (the threads' own metrics made on their first name): whether shaping on
/// several threads at once scales.
void Measure_NamesOnThreads(benchmark::State& state) {
    const std::vector<kom>& teams = SharedCapacityTableFile(MaxTeams).tournament.teams;
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const StringGrid::MeasureFn measure = GridView::FontMeasure(WindowFont(16));
        std::atomic<long long> sum{0};
        ParallelFor(static_cast<int>(teams.size()), workers, 16, [&](int, int begin, int end) {
            long long part = 0;
            for (int i = begin; i < end; ++i) {
                part += measure(teams[static_cast<std::size_t>(i)].nazv);
            }
            sum += part;
        });
        benchmark::DoNotOptimize(sum.load());
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(3000)->Arg(MaxTeams);
}

BENCHMARK(Floor_ReadReusedBuffer)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadTableFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Core_Open)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Core_OpenAfterWindowsMade)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Window_Open)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Window_OpenOverOpenTable)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Core_OpenByWorkers)
    ->ArgsProduct({{100, 250, 500, 1000, 3000, MaxTeams}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Window_FirstOpenInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Core_Standings)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Window_Standings)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Measure_Names)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Measure_NamesOnThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond);
// From 100 teams on, so that recording at capacity can be compared with a small table.
BENCHMARK(Core_RecordGame)->Arg(100)->Apply(Sizes)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(Window_RecordGame)->Arg(100)->Apply(Sizes)->Unit(benchmark::kMicrosecond)->Iterations(2000);
// Long enough for the copy, due 300 ms after a change, to be taken several times inside the timing.
BENCHMARK(Window_RecordGameWithRecovery)
    ->Arg(100)
    ->Apply(Sizes)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10000);
BENCHMARK(Window_RecoveryCopyAndWrite)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Window_ScrollAndPaint)->Arg(MaxTeams)->Unit(benchmark::kMicrosecond);

/// Everything the first timed run would otherwise pay alone: the fonts, their glyphs and the style,
/// and the threads that build the rows of a big table, each loading the fonts once for the process.
void WarmUp() {
    {
        const QString big = QString::fromStdString(SharedCapacityTableFile(MaxTeams).tableFile);
        Windows windows;
        const auto start = std::chrono::steady_clock::now();
        windows.form1.OpenTableFile(big);
        QApplication::processEvents();
        firstOpenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        windows.form1.N12Click();
        QApplication::processEvents();
    }
    const std::string& file = SharedCapacityTableFile(100).tableFile;
    Windows windows;
    windows.form1.OpenTableFile(QString::fromStdString(file));
    windows.form1.N12Click();
    QApplication::processEvents();
    GamePicker picker(100);
    const GameInput input = picker.Next(windows.tournament.Store());
    windows.tournament.RecordGame(input);
    QApplication::processEvents();
}

} // namespace
} // namespace korvalen::bench

int main(int argc, char** argv) {
    return korvalen::bench::RunWindowBenchmarks(argc, argv, [] {
        korvalen::FileDialog::TheSeam().SetNeverShow(true);
        korvalen::bench::WarmUp();
    });
}
