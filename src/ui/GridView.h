#pragma once
// The view of a string grid (SG, SG2): row 0 as a header that does not scroll, 24-pixel rows,
// the grid's column widths, whole texts drawn 2 pixels from the cell's left edge.

#include <QFont>
#include <QTableView>

#include "tables/StringGrid.h"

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

    GridTableModel* model_;
};

} // namespace korvalen
