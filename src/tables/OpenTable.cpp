#include "tables/OpenTable.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "files/FileIo.h"
#include "files/LineReader.h"
#include "files/TableFile.h"
#include "grid/Workers.h"
#include "tables/CrossTable.h"

namespace korvalen {

namespace {

// The share of Progress::Scale that parsing the records takes; the rows take the rest.
constexpr std::uint64_t ParseShare = 300;

// A big file is split into lines in pieces at once, about one per thread, none under half a
// megabyte.
int PiecesToSplit(std::size_t bytes, int workers) {
    constexpr std::size_t PieceBytes = std::size_t{1} << 19;
    return static_cast<int>(std::min<std::size_t>(bytes / PieceBytes + 1, static_cast<std::size_t>(workers)));
}

} // namespace

NameIndex OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName, Progress* progress,
                    int workers) {
    const std::string bytes = ReadFileBytes(fileName);
    // One line past the store's slots is enough to refuse the file.
    std::deque<std::string> copies;
    const std::vector<std::string_view> lines =
        LineViewsInPieces(bytes, MaxTeams + 1, copies, PiecesToSplit(bytes.size(), WorkersForRows(MaxTeams)),
                          [](int count, const std::function<void(int)>& split) {
                              ParallelFor(count, count, 1, [&split](int, int begin, int end) {
                                  for (int i = begin; i < end; ++i) {
                                      split(i);
                                  }
                              });
                          });
    CheckCapacity(lines.size());
    const int n = static_cast<int>(lines.size());
    if (workers <= 0) {
        workers = WorkersForRows(n);
    }

    // The records come first: the store is the source of every cell, so the rows are built from
    // them. A parse stopped part way has touched neither the store nor SG.
    std::vector<kom> records(lines.size());
    const ProgressStage parseStage(progress, 0, ParseShare);
    ParallelFor(
        n, workers, 64,
        [&](int, int begin, int end) {
            for (int i = begin; i < end; ++i) {
                records[static_cast<std::size_t>(i)] = ParseTableLine(lines[static_cast<std::size_t>(i)]);
            }
        },
        [&](int done) { parseStage.Check(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(n)); });
    NameIndex index(records.data(), n);

    // The store is replaced only by a file read whole, so a failed Open leaves the tournament as it
    // was and a later Save cannot write an empty table over it: it is touched only once everything
    // else has succeeded. SG's contents are set aside, so that a failure or a stop puts them back.
    StringGrid::UpdateScope scope(SG);
    StringGrid::Contents former = SG.TakeContents();
    try {
        ResetTable(SG);
        RebuildCrossTable(
            n, [&records](int pos) { return TeamFields::Of(records[static_cast<std::size_t>(pos)]); }, SG,
            index, ProgressStage(progress, ParseShare, Progress::Scale), workers);
        SG.FitColumns();
    } catch (...) {
        SG.SwapContents(former);
        throw;
    }
    // The former teams go into `records`, each text exchanged in place (a third of the moves of
    // exchanging whole records; too little to share out), and are freed with SG's former cells
    // away from the caller.
    for (int i = 0; i < n; ++i) {
        kom& slot = store.Teams[static_cast<std::size_t>(i)];
        kom& record = records[static_cast<std::size_t>(i)];
        for (auto field : {&kom::nomer, &kom::nazv, &kom::igry, &kom::zab, &kom::prop, &kom::ochki}) {
            (slot.*field).swap(record.*field);
        }
    }
    store.TeamCount = n;
    DropInBackground(std::move(records));
    DropInBackground(std::move(former));
    return index;
}

} // namespace korvalen
