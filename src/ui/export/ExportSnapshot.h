#pragma once
// A copy of what an export or a print shows, taken at the click, so that the work can run on
// another thread while the tournament goes on changing.

#include <memory>

#include "export/TableExport.h"
#include "grid/StringGrid.h"

namespace korvalen {

/// Owns copies of the grids of a document and a document that points into them.
class ExportSnapshot {
public:
    /// Clones `document`'s grids (see StringGrid::Clone): costs their rows and columns, not their
    /// cells, which the grids share with the copies until the window writes them.
    explicit ExportSnapshot(const ExportDocument& document);
    ExportSnapshot(const ExportSnapshot&) = delete;
    ExportSnapshot& operator=(const ExportSnapshot&) = delete;

    const ExportDocument& Document() const { return document_; }

private:
    std::unique_ptr<StringGrid> cross_;
    std::unique_ptr<StringGrid> final_;
    ExportDocument document_;
};

/// A grid showing the same counts, fixed rows, column widths and cells as `grid`.
std::unique_ptr<StringGrid> CopyOfGrid(const StringGrid& grid);

} // namespace korvalen
