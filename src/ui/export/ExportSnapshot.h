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
    /// Copies the shown cells, counts and widths of `document`'s grids as they are stored, nothing
    /// measured again; costs the bytes of the cells that hold text.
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
