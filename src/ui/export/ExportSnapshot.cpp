#include "ui/export/ExportSnapshot.h"

#include <algorithm>

#include "grid/Workers.h"

namespace korvalen {

namespace {

// Below this a copy takes a millisecond on one thread. Above it most of the copy's time goes on
// the fresh memory the system hands over page by page, which threads take in parallel.
constexpr int ThreadedRows = 1000;
constexpr int MostThreads = 8;

} // namespace

std::unique_ptr<StringGrid> CopyOfGrid(const StringGrid& grid) {
    const int workers = grid.RowCount() < ThreadedRows ? 1 : std::clamp(UsableProcessors(), 1, MostThreads);
    return grid.Clone(workers);
}

ExportSnapshot::ExportSnapshot(const ExportDocument& document) : document_(document) {
    if (document.crossTable) {
        cross_ = CopyOfGrid(*document.crossTable);
        document_.crossTable = cross_.get();
    }
    if (document.finalTable) {
        final_ = CopyOfGrid(*document.finalTable);
        document_.finalTable = final_.get();
    }
}

} // namespace korvalen
