// Reading and writing the largest legal table file, next to the cost of merely reading its bytes
// into memory already there, so that any work beyond one pass shows up as a ratio.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/CapacityTableFile.h"
#include "common/Floors.h"
#include "files/FileIo.h"
#include "files/LineReader.h"
#include "files/TableFile.h"

namespace korvalen::bench {
namespace {

CapacityTableFile& Shared() {
    return SharedCapacityTableFile();
}

void Finish(benchmark::State& state) {
    const auto bytes = static_cast<std::int64_t>(Shared().tournament.fileBytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ReadBytes(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadFileBytes(Shared().tableFile));
    }
    Finish(state);
}

// The floor: the same bytes into a buffer that already has its pages, so that no page is faulted in.
void BM_ReadIntoReusedBuffer(benchmark::State& state) {
    std::string buffer;
    ReadIntoReusedBuffer(Shared().tableFile, buffer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadIntoReusedBuffer(Shared().tableFile, buffer));
    }
    Finish(state);
}

// Fresh pages for every read: most of this is the kernel handing them out.
void BM_ReadBytesAndSplitLines(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SplitLines(ReadFileBytes(Shared().tableFile)));
    }
    Finish(state);
}

// The same job done the ordinary way with the standard library, as an outside yardstick.
void BM_IfstreamGetline(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(Shared().tableFile, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(std::move(line));
        }
        benchmark::DoNotOptimize(lines);
    }
    Finish(state);
}

void BM_ReadTableFile(benchmark::State& state) {
    TeamStore store;
    for (auto _ : state) {
        ReadTableFile(store, Shared().tableFile);
        benchmark::DoNotOptimize(store.TeamCount);
    }
    if (store.TeamCount != MaxTeams) {
        state.SkipWithError("the table did not come back whole");
    }
    Finish(state);
}

void BM_ParseTableFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseTableFile(Shared().tournament.fileBytes));
    }
    Finish(state);
}

void BM_FormatTableFile(benchmark::State& state) {
    const auto& teams = Shared().tournament.teams;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatTableFile(teams.data(), static_cast<int>(teams.size())));
    }
    Finish(state);
}

// Includes the flush to disk that makes a save safe, which dominates on slow disks.
void BM_WriteTableFile(benchmark::State& state) {
    TeamStore store;
    store.ReplaceTeams(Shared().tournament.teams);
    const std::string saved = (Shared().folder / "saved.txt").string();
    for (auto _ : state) {
        WriteTableFile(store, saved);
    }
    if (ReadFileBytes(saved) != Shared().tournament.fileBytes) {
        state.SkipWithError("the saved file differs from the generated one");
    }
    Finish(state);
}

BENCHMARK(BM_ReadIntoReusedBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesAndSplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IfstreamGetline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTableFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTableFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatTableFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTableFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvalen::bench
