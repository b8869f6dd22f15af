// The PDF of the final table of the capacity tournament (6001 teams, about 100 games each), as
// `korvalen --export standings.pdf --table final` writes it: time, page count, size, and the parts
// painted at once. Each size runs in one part (the painting of one thread) and in the parts the
// export chooses, so that both stand in one run.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>

#include "common/CapacityTableFile.h"
#include "document/Tournament.h"
#include "files/FileIo.h"
#include "ui/export/ExportCommands.h"
#include "ui/export/TablePrinter.h"

namespace korvalen::bench {
namespace {

void PdfOfFinalTable(benchmark::State& state) {
    Tournament tournament;
    tournament.Open(SharedCapacityTableFile(static_cast<int>(state.range(0))).tableFile);
    tournament.ShowStandings();
    const ExportDocument document = DocumentOf(tournament, ExportTables::Final);
    PdfFile file;
    for (auto _ : state) {
        file = MakePdf(document, static_cast<int>(state.range(1)));
        WriteFileAtomically((SharedCapacityTableFile().folder / "final.pdf").string(), file.bytes);
    }
    state.counters["pages"] = file.pages;
    state.counters["MB"] = static_cast<double>(file.bytes.size()) / 1e6;
    state.counters["parts"] = file.parts;
    state.counters["threads"] = file.threads;
}

// The second argument: 1 for one part, 0 for the parts MakePdf chooses.
BENCHMARK(PdfOfFinalTable)
    ->ArgNames({"teams", "parts"})
    ->ArgsProduct({{100, 1000, MaxTeams}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace korvalen::bench

int main(int argc, char** argv) {
    // Like the command-line export: no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
