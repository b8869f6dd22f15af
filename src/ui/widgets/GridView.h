#pragma once
// The view of a string grid (SG, SG2): row 0 as a header that does not scroll, 24-pixel rows,
// the grid's column widths, whole texts drawn 2 pixels from the cell's left edge.

#include <QFont>
#include <QTableView>

#include <vector>

#include "grid/StringGrid.h"

namespace korvalen {

class GridTableModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    /// Shows `grid` and makes it measure its texts in `font`, the view's own font.
    GridView(StringGrid& grid, const QFont& font, QWidget* parent = nullptr);

    GridTableModel* GridModel() const { return model_; }
    /// The text width measure a grid shown in `font` uses (Windows-1251 text).
    static StringGrid::MeasureFn FontMeasure(const QFont& font);

private:
    void ApplyAllColumnWidths();
    /// Makes sectionWidths_ what the header holds for its `cols` sections.
    void FollowSectionCount(int cols);
    void NoteSectionResized(int section, int oldSize, int newSize);

    GridTableModel* model_;
    // The size of every section of the header as this view last knew it, and their sum: applying
    // the grid's widths compares numbers instead of asking the header about each of thousands of
    // sections. Kept by every resize the header announces; new sections start at the default size.
    // Checked against the header's length, and rebuilt from the header when they disagree.
    std::vector<int> sectionWidths_;
    long long sectionWidthSum_ = 0;
    bool sectionWidthsKnown_ = false;
};

} // namespace korvalen
