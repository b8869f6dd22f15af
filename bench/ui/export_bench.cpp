// The PDF of the final table of the capacity tournament (6001 teams, about 100 games each), as
// `korvalen --export standings.pdf --table final` writes it: time and page count.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>

#include "common/CapacityTableFile.h"
#include "model/FileIo.h"
#include "tables/Tournament.h"
#include "ui/ExportCommands.h"
#include "ui/TablePrinter.h"

namespace korvalen::bench {
namespace {

void PdfOfFinalTable(benchmark::State& state) {
    Tournament tournament;
    tournament.Open(SharedCapacityTableFile(static_cast<int>(state.range(0))).tableFile);
    tournament.ShowStandings();
    const ExportDocument document = DocumentOf(tournament, ExportTables::Final);
    int pages = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = FormatPdf(document, &pages);
        bytes = pdf.size();
        WriteFileAtomically((SharedCapacityTableFile().folder / "final.pdf").string(), pdf);
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(PdfOfFinalTable)->Arg(100)->Arg(1000)->Arg(MaxTeams)->Unit(benchmark::kMillisecond)->Iterations(1);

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
