// Exporting the tables of the capacity tournament (6001 teams, about 100 games each) to CSV and
// HTML, next to saving its table file in the same run: both write through the same atomic save,
// flush to disk included, so the ratio shows what the export itself costs.

#include <benchmark/benchmark.h>

#include <string>

#include "common/CapacityTableFile.h"
#include "document/Tournament.h"
#include "export/TableExport.h"
#include "files/FileIo.h"
#include "files/TableFile.h"

namespace korvalen::bench {
namespace {

// The capacity table opened and its standings shown, as a user would have them before exporting.
struct OpenedTournament {
    Tournament tournament;
    OpenedTournament() {
        tournament.Open(SharedCapacityTableFile().tableFile);
        tournament.ShowStandings();
    }
};

OpenedTournament& Opened() {
    static OpenedTournament opened;
    return opened;
}

std::string OutputFile(const char* name) {
    return (SharedCapacityTableFile().folder / name).string();
}

void BM_SaveTableFile(benchmark::State& state) {
    const TeamStore& store = Opened().tournament.Store();
    const std::string file = OutputFile("saved.txt");
    for (auto _ : state) {
        WriteTableFile(store, file);
    }
    state.counters["MB"] = static_cast<double>(ReadFileBytes(file).size()) / 1e6;
}

void ExportCsv(benchmark::State& state, const StringGrid& grid) {
    const std::string file = OutputFile("export.csv");
    for (auto _ : state) {
        WriteFileAtomically(file, FormatCsv(grid));
    }
    state.counters["MB"] = static_cast<double>(ReadFileBytes(file).size()) / 1e6;
}

void BM_ExportCsvFinalTable(benchmark::State& state) {
    ExportCsv(state, Opened().tournament.SG2());
}

void BM_ExportCsvCrossTable(benchmark::State& state) {
    ExportCsv(state, Opened().tournament.SG());
}

void BM_ExportHtmlBothTables(benchmark::State& state) {
    const Tournament& t = Opened().tournament;
    const std::string file = OutputFile("export.html");
    for (auto _ : state) {
        WriteFileAtomically(file, FormatHtml({&t.SG(), &t.SG2(), "capacity.txt", "23.12.2026"}));
    }
    state.counters["MB"] = static_cast<double>(ReadFileBytes(file).size()) / 1e6;
}

BENCHMARK(BM_SaveTableFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportCsvFinalTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportCsvCrossTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportHtmlBothTables)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvalen::bench
