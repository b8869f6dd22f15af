/*
 * Clones the grids that a document points to and turns the copied document's pointers to the
 * clones; a table that is null stays null.
 */
#include "ui/export/ExportSnapshot.h"

namespace korvalen {

std::unique_ptr<StringGrid> CopyOfGrid(const StringGrid& grid) {
    return grid.Clone();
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
