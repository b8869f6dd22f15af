#pragma once
// A string grid that keeps only the cells that hold text, and fits its columns at the cost of what
// changed since the last fit.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

/// What a view of the grid needs to hear to repaint only what changed.
class GridObserver {
public:
    virtual ~GridObserver() = default;
    virtual void CellChanged(int col, int row) = 0;
    /// RowCount, ColCount or FixedRows changed.
    virtual void CountsChanged() = 0;
    virtual void ColWidthChanged(int col) = 0;
    /// After an update batch: any cell or width may have changed.
    virtual void EverythingChanged() = 0;
};

/// Cells are addressed (column, row) from 0. RowCount and ColCount are the shown counts (at least
/// 1); FixedRows stays below RowCount. A cell hidden by lowering a count loses its text, and a
/// write outside the counts stores nothing, so the grid never shows a text its writer did not put
/// there for the current table. Every column starts 64 pixels wide; rows are 24 pixels high.
class StringGrid {
public:
    using MeasureFn = std::function<int(std::string_view text)>;
    static constexpr int DefaultColWidth = 64;
    static constexpr int RowHeight = 24;

    /// `measure` gives the width in pixels of a Windows-1251 text in the grid's font; without one,
    /// every byte counts 8 pixels.
    explicit StringGrid(MeasureFn measure = {});
    ~StringGrid();
    StringGrid(const StringGrid&) = delete;
    StringGrid& operator=(const StringGrid&) = delete;

    int RowCount() const;
    void SetRowCount(int count); // below 1 becomes 1; not above FixedRows lowers FixedRows to count - 1
    int ColCount() const;
    void SetColCount(int count); // below 1 becomes 1, above 2^24 2^24; new columns are 64 pixels wide
    int FixedRows() const;
    /// Throws AppError "Fixed row count must be less than row count" when rows >= RowCount.
    void SetFixedRows(int rows);

    /// The text of a cell; empty when never written or outside the counts. The view is valid until
    /// a cell of its row is written or the row is dropped (a write may move the row's cells).
    std::string_view Cell(int col, int row) const;
    /// Writes a cell inside the counts; a write outside them is ignored.
    void SetCell(int col, int row, std::string_view text);

    /// A cell of a row written whole.
    struct RowCell {
        int col;
        std::string_view text;
    };
    /// Replaces every cell of `row` by `cells`, which are in increasing column order, each column
    /// once; empty texts and columns outside the counts are skipped. The same as emptying the row and
    /// writing each cell, at the cost of the cells written.
    void SetRow(int row, std::span<const RowCell> cells);

    /// Takes the cells of one row being built by FillRows, in increasing column order, measuring
    /// each text as it comes.
    class RowWriter {
    public:
        /// Adds a cell to the row; an empty text and a column outside the counts are skipped.
        /// Throws std::logic_error when `col` is not past the column of the cell added before.
        void Add(int col, std::string_view text);

    private:
        friend class StringGrid;
        struct State;
        explicit RowWriter(State& state) : state_(state) {}
        State& state_;
    };
    /// `build(row, writer)` gives the cells of `row` through `writer`.
    using RowBuilder = std::function<void(int row, RowWriter& writer)>;
    /// Replaces every cell of the rows [first, first + count) (which must be inside the counts) by
    /// the cells `build` gives for them: the same as SetRow on each row, but the rows are built and
    /// their texts measured on up to `workers` threads at once (see ParallelFor), so that `build`
    /// and the measure must then be safe to call from several threads. `checkpoint(done)` is
    /// called on the calling thread as rows are done. When `build`, the measure or the checkpoint
    /// throws, the grid is exactly as it was. A view hears that everything changed.
    void FillRows(int first, int count, const RowBuilder& build, int workers = 1,
                  const std::function<void(int done)>& checkpoint = {});

    /// Calls `visit(col, text)` for the cells of `row` that hold text, in column order, at the cost
    /// of those cells alone (an export of a big, sparse table must not look at every empty cell).
    void ForEachCellInRow(int row, const std::function<void(int col, std::string_view text)>& visit) const;
    /// Empties the cells of `row` from column `firstCol` on, at the cost of the cells the row holds.
    void ClearRowFrom(int row, int firstCol);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

    int TextWidth(std::string_view text) const;
    /// Replaces the measuring function; every column will be measured again by the next fit.
    void SetMeasure(MeasureFn measure);

    /// A column and a width of it.
    struct ColumnWidth {
        int col;
        int width;
    };

    /// Every shown column becomes as wide as its widest shown text plus 5 (an all-empty column 5).
    /// Costs what changed since the last fit, not the size of the grid. When `replaced` is given, it
    /// gains each column whose width the fit changed, with its width before.
    void FitColumns(std::vector<ColumnWidth>* replaced = nullptr);

    /// What a grid shows (counts, FixedRows, cells and column widths), held apart from it: an undo
    /// history keeps in one what a command replaced. Moving it costs nothing.
    class Contents {
    public:
        Contents();
        ~Contents();
        Contents(Contents&&) noexcept;
        Contents& operator=(Contents&&) noexcept;

        long long StoredCellCount() const;

    private:
        friend class StringGrid;
        struct Data;
        std::unique_ptr<Data> data_;
    };

    /// Moves out everything the grid shows, at the cost of its rows, not of its cells. The grid keeps
    /// its counts and FixedRows, holds no text, and every column is 64 pixels wide and will be fitted.
    /// Nothing is reported: the writes that follow are.
    Contents TakeContents();
    /// Exchanges what the grid shows with `contents`, taken from this grid (by TakeContents or an
    /// earlier exchange); the grid keeps its measure and observer, and the observer hears that
    /// everything changed. Texts measured before the measure was last replaced are measured again
    /// first: when that throws, nothing has changed.
    void SwapContents(Contents& contents);

    /// A grid of its own showing the same counts, FixedRows, cells and column widths, measuring with
    /// the same function and fitting its columns as this one would; it has no observer. The two
    /// share their rows' cells until either writes a row, which then gets a copy of its own: the
    /// clone costs the rows and columns, not the cells, and each grid may then be used on a thread
    /// of its own. For an export that must show the table as it was while the table goes on
    /// changing.
    std::unique_ptr<StringGrid> Clone() const;

    /// The observer is told about every change; nullptr for none. The grid does not own it.
    void SetObserver(GridObserver* observer);

    /// Number of cells that hold text (for tests and benchmarks).
    long long StoredCellCount() const;

    /// While alive, changes are not reported one by one: the observer gets CountsChanged and
    /// EverythingChanged when the outermost scope ends.
    class UpdateScope {
    public:
        explicit UpdateScope(StringGrid& grid);
        ~UpdateScope();
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;

    private:
        StringGrid& grid_;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace korvalen
