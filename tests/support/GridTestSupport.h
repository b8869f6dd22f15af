#pragma once
// Small helpers shared by the tables tests: a deterministic measure, stores built from names and
// a full picture of a grid to prove that a failed operation changed nothing.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "grid/StringGrid.h"
#include "model/Cp1251.h"
#include "model/TeamStore.h"

namespace korvalen::testing {

/// Seven pixels a byte: distinct lengths give distinct widths, and nothing depends on a font.
inline int Measure7(std::string_view text) {
    return static_cast<int>(text.size()) * 7;
}

/// A store holding new teams for `names` (UTF-8 in the test source), numbered from 1.
inline TeamStore StoreOf(const std::vector<std::string>& utf8Names) {
    TeamStore store;
    std::vector<std::string> names;
    for (const auto& name : utf8Names) {
        names.push_back(Win1251(name));
    }
    store.BuildFromNames(names, 1);
    return store;
}

/// Everything a view of the grid can show.
struct GridPicture {
    int rowCount = 0;
    int colCount = 0;
    int fixedRows = 0;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> cells; // [row][col]

    friend bool operator==(const GridPicture&, const GridPicture&) = default;
};

inline GridPicture Picture(const StringGrid& grid) {
    GridPicture picture{grid.RowCount(), grid.ColCount(), grid.FixedRows(), {}, {}};
    for (int c = 0; c < grid.ColCount(); ++c) {
        picture.widths.push_back(grid.ColWidth(c));
    }
    for (int r = 0; r < grid.RowCount(); ++r) {
        auto& row = picture.cells.emplace_back();
        for (int c = 0; c < grid.ColCount(); ++c) {
            row.emplace_back(grid.Cell(c, r));
        }
    }
    return picture;
}

/// Row `row` of the grid, columns 0 .. ColCount - 1, converted to UTF-8 for readable failures.
inline std::vector<std::string> RowUtf8(const StringGrid& grid, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < grid.ColCount(); ++c) {
        texts.push_back(Cp1251ToUtf8(grid.Cell(c, row)));
    }
    return texts;
}

/// The width every column would get from measuring each of its shown cells.
inline std::vector<int> LiteralFit(const StringGrid& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.ColCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < grid.RowCount(); ++r) {
            widest = std::max(widest, grid.TextWidth(grid.Cell(c, r)));
        }
        widths.push_back(widest + 5);
    }
    return widths;
}

inline std::vector<int> Widths(const StringGrid& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.ColCount(); ++c) {
        widths.push_back(grid.ColWidth(c));
    }
    return widths;
}

// Records what the grid reports, together with what the grid already shows at that moment.
class RecordingObserver : public GridObserver {
public:
    explicit RecordingObserver(const StringGrid& grid) : grid_(grid) {}
    void CellChanged(int col, int row) override {
        events.push_back("cell " + std::to_string(col) + "," + std::to_string(row) + "=" +
                         std::string(grid_.Cell(col, row)));
    }
    void CountsChanged() override {
        events.push_back("counts " + std::to_string(grid_.ColCount()) + "x" +
                         std::to_string(grid_.RowCount()) + " fixed " + std::to_string(grid_.FixedRows()));
    }
    void ColWidthChanged(int col) override {
        events.push_back("width " + std::to_string(col) + "=" + std::to_string(grid_.ColWidth(col)));
    }
    void EverythingChanged() override { events.push_back("everything"); }

    std::vector<std::string> events;

private:
    const StringGrid& grid_;
};

} // namespace korvalen::testing
