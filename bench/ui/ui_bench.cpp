// The capacity tournament (6001 teams, about 100 games each) through the main window, offscreen:
// Open, recording one game and the standings, each beside the core routine it calls with the same
// font measure, so that what the window adds shows up within one run.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/CapacityTableFile.h"
#include "model/FileIo.h"
#include "tables/CrossTable.h"
#include "tables/RecordGame.h"
#include "tables/Standings.h"
#include "tables/StringGrid.h"
#include "tables/Tournament.h"
#include "ui/ConnectWindows.h"
#include "ui/ErrorBox.h"
#include "ui/FileDialogs.h"
#include "ui/GridView.h"
#include "ui/KorvalenApplication.h"
#include "ui/ScoreEdit.h"
#include "ui/Text.h"
#include "ui/UiLook.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace korvalen::bench {
namespace {

CapacityTableFile& TheFixture() {
    return SharedCapacityTableFile();
}

/// The measure of a grid shown in the window font `pixels` high, without a view (16 for SG, 13
/// for SG2).
StringGrid::MeasureFn WindowMeasure(int pixels = 16) {
    return GridView::FontMeasure(WindowFont(pixels));
}

struct Windows {
    Tournament tournament;
    TForm1 form1{tournament};
    TForm2 form2{tournament};
    Windows() {
        ConnectWindows(form1, form2);
        form1.show();
        QApplication::processEvents();
    }
    void Open() {
        FileDialog::QueueAnswer(QString::fromStdString(TheFixture().tableFile));
        form1.N5Click();
        QApplication::processEvents();
    }
    void SetGame(const QString& field) {
        const auto& teams = TheFixture().tournament.teams;
        form1.CB1()->setEditText(ToQString(teams[10].nazv));
        form1.CB2()->setEditText(ToQString(teams[5990].nazv));
        form1.CB3()->setEditText(field);
        form1.ME1()->setText(QStringLiteral("12:03"));
    }
};

void CoreOpen(benchmark::State& state) {
    TeamStore store;
    StringGrid sg(WindowMeasure());
    ResetTable(sg);
    for (auto _ : state) {
        auto names = OpenTable(store, sg, TheFixture().tableFile);
        benchmark::DoNotOptimize(names);
    }
}

void WindowOpen(benchmark::State& state) {
    Windows windows;
    for (auto _ : state) {
        windows.Open();
    }
}

/// One game between the same two teams on `field`, again and again, through the core routine.
void CoreRecordGame(benchmark::State& state, const std::string& field) {
    TeamStore store;
    StringGrid sg(WindowMeasure());
    ResetTable(sg);
    OpenTable(store, sg, TheFixture().tableFile);
    const auto& teams = TheFixture().tournament.teams;
    const GameInput input{teams[10].nazv, teams[5990].nazv, field, "12:03"};
    for (auto _ : state) {
        auto outcome = RecordGame(store, sg, input);
        benchmark::DoNotOptimize(outcome);
    }
}

/// The same game through BitBtn1, with what the window repaints.
void WindowRecordGame(benchmark::State& state, const std::string& field) {
    Windows windows;
    windows.Open();
    windows.SetGame(ToQString(field));
    for (auto _ : state) {
        windows.form1.BitBtn1Click();
        QApplication::processEvents();
    }
}

void CoreStandings(benchmark::State& state) {
    TeamStore store;
    StringGrid sg(WindowMeasure());
    StringGrid sg2(WindowMeasure(13));
    ResetTable(sg);
    ResetTable(sg2);
    OpenTable(store, sg, TheFixture().tableFile);
    for (auto _ : state) {
        ShowStandings(store, sg2);
    }
}

void WindowStandings(benchmark::State& state) {
    Windows windows;
    windows.Open();
    for (auto _ : state) {
        windows.form1.N12Click();
        QApplication::processEvents();
    }
}

/// Scrolling the 6001-team grid by a page both ways and repainting: must not depend on its size.
void WindowScrollAndPaint(benchmark::State& state) {
    Windows windows;
    windows.Open();
    GridView* sg = windows.form1.SG();
    int step = 0;
    for (auto _ : state) {
        sg->verticalScrollBar()->setValue((step * 37) % sg->verticalScrollBar()->maximum());
        sg->horizontalScrollBar()->setValue((step * 53) % sg->horizontalScrollBar()->maximum());
        ++step;
        sg->viewport()->repaint();
    }
}

BENCHMARK(CoreOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
// A hundred games more for the same team, as many as a team of the tournament already has.
BENCHMARK_CAPTURE(CoreRecordGame, Neutral, FieldNeutralText())
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(WindowRecordGame, Neutral, FieldNeutralText())
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(CoreRecordGame, Home, FieldHomeText())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowRecordGame, Home, FieldHomeText())->Unit(benchmark::kMicrosecond);
BENCHMARK(CoreStandings)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowStandings)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowScrollAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvalen::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    korvalen::KorvalenApplication app(argc, argv);
    korvalen::ErrorBox::SetRecording(true);
    korvalen::FileDialog::SetNeverShow(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!korvalen::ErrorBox::Recorded().empty()) {
        fprintf(stderr, "error box during the run: %s\n",
                qPrintable(korvalen::ErrorBox::Recorded().front().text));
        return 1;
    }
    return 0;
}
