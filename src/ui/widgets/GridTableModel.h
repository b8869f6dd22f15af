#pragma once
// The item model through which a view shows a StringGrid: no item per cell, only what changed.

#include <QAbstractTableModel>

#include "grid/StringGrid.h"

namespace korvalen {

/// While the grid has a fixed row, row 0 is the horizontal header and model row r is grid row
/// r + 1; without one, model rows are grid rows. The counts the view sees change only through the
/// model's own signals, so they stay consistent with what the view was told.
class GridTableModel : public QAbstractTableModel, public GridObserver {
    Q_OBJECT
public:
    explicit GridTableModel(StringGrid& grid, QObject* parent = nullptr);
    ~GridTableModel() override;

    StringGrid& Grid() { return grid_; }
    /// The grid row shown at model row `row`.
    int GridRow(int row) const { return row + fixedRows_; }
    bool HasHeaderRow() const { return fixedRows_ > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void CellChanged(int col, int row) override;
    void CountsChanged() override;
    void ColWidthChanged(int col) override;
    void EverythingChanged() override;

signals:
    /// Column `col` of the grid has a new width.
    void ColumnWidthChanged(int col, int width);
    /// Every column width may have changed (after a reset or a batch).
    void AllColumnWidthsChanged();
    /// The grid gained or lost its fixed row.
    void HeaderRowChanged(bool shown);

private:
    StringGrid& grid_;
    int rows_ = 0; // grid rows shown as model rows
    int cols_ = 0;
    int fixedRows_ = 0;
};

} // namespace korvalen
