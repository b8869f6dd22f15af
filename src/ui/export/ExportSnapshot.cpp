#include "ui/export/ExportSnapshot.h"

#include <QThread>

#include <algorithm>

namespace korvalen {

namespace {

// Below this a copy takes a few milliseconds on one thread; above it threads pay.
constexpr int ThreadedRows = 1000;
constexpr int MostThreads = 8;

} // namespace

std::unique_ptr<StringGrid> CopyOfGrid(const StringGrid& grid) {
    auto copy = std::make_unique<StringGrid>();
    copy->SetColCount(grid.ColCount());
    copy->SetRowCount(grid.RowCount());
    copy->SetFixedRows(grid.FixedRows());
    for (int col = 0; col < grid.ColCount(); ++col) {
        if (grid.ColWidth(col) != copy->ColWidth(col)) {
            copy->SetColWidth(col, grid.ColWidth(col));
        }
    }
    // The copy is made while the user waits for the window: a big table's rows are copied on a
    // few threads at once (the grid is only read meanwhile).
    const int rows = grid.RowCount();
    const int workers = rows < ThreadedRows ? 1 : std::clamp(QThread::idealThreadCount(), 1, MostThreads);
    copy->FillRows(
        0, rows,
        [&](int row, StringGrid::RowWriter& writer) {
            grid.ForEachCellInRow(row, [&](int col, std::string_view text) { writer.Add(col, text); });
        },
        workers);
    return copy;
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
