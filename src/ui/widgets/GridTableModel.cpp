/*
 * Passes a StringGrid's texts and change notices on to Qt views. The model is the grid's observer
 * for as long as it lives, and keeps its own copy of the row, column and fixed-row counts. The
 * grid's callbacks are checked against that copy, which lets CountsChanged work out what was added
 * or removed, while cell texts are read from the grid whenever a view asks.
 */
#include "ui/widgets/GridTableModel.h"

#include "ui/dialogs/Text.h"

namespace korvalen {

GridTableModel::GridTableModel(StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid.RowCount() - grid.FixedRows()),
      cols_(grid.ColCount()), fixedRows_(grid.FixedRows()) {
    grid_.SetObserver(this);
}

GridTableModel::~GridTableModel() {
    // The grid must outlive the model, since it is reached by reference here; clearing the
    // observer keeps it from calling a destroyed object.
    grid_.SetObserver(nullptr);
}

int GridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return ToShownQString(grid_.Cell(index.column(), GridRow(index.row())));
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return fixedRows_ > 0 ? ToShownQString(grid_.Cell(section, 0)) : QString();
    }
    return {};
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridTableModel::CellChanged(int col, int row) {
    // A cell outside what the view knows is announced by the CountsChanged that follows.
    if (col < 0 || col >= cols_ || row < 0) {
        return;
    }
    if (row < fixedRows_) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    // With one fixed row, grid row 3 is model row 2.
    const int modelRow = row - fixedRows_;
    if (modelRow >= rows_) {
        return;
    }
    const QModelIndex changed = index(modelRow, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void GridTableModel::CountsChanged() {
    const int fixed = grid_.FixedRows();
    const int rows = grid_.RowCount() - fixed;
    const int cols = grid_.ColCount();
    // A different fixed row count shifts which grid row each model row stands for, which inserting
    // or removing at the end cannot express, so the model is reset.
    if (fixed != fixedRows_) {
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        fixedRows_ = fixed;
        endResetModel();
        emit HeaderRowChanged(fixedRows_ > 0);
        emit AllColumnWidthsChanged();
        return;
    }
    if (rows > rows_) {
        // Qt takes the first and last new row, both inclusive: growing from 5 to 8 rows announces
        // 5 to 7. The count is updated between begin and end, as Qt requires.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (cols > cols_) {
        beginInsertColumns({}, cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
        // One batch: a signal per new column would let the view resize its sections one by one,
        // each resize costing as much as the columns already there.
        emit AllColumnWidthsChanged();
    } else if (cols < cols_) {
        beginRemoveColumns({}, cols, cols_ - 1);
        cols_ = cols;
        endRemoveColumns();
    }
}

void GridTableModel::ColWidthChanged(int col) {
    if (col >= 0 && col < cols_) {
        emit ColumnWidthChanged(col, grid_.ColWidth(col));
    }
}

void GridTableModel::EverythingChanged() {
    // The counts come first, so that the ranges below cover the grid's current size; an empty grid
    // has no last index to name, hence the checks.
    CountsChanged();
    if (rows_ > 0 && cols_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::DisplayRole});
    }
    if (cols_ > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }
    emit AllColumnWidthsChanged();
}

} // namespace korvalen
