#include "ui/export/ExportSnapshot.h"

#include <vector>

namespace korvalen {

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
    std::vector<StringGrid::RowCell> cells;
    for (int row = 0; row < grid.RowCount(); ++row) {
        cells.clear();
        grid.ForEachCellInRow(row, [&](int col, std::string_view text) { cells.push_back({col, text}); });
        if (!cells.empty()) {
            copy->SetRow(row, cells);
        }
    }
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
