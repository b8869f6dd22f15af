#include "grid/StringGrid.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/SharedRow.h"
#include "grid/ShortTextWidths.h"
#include "grid/StoredCell.h"
#include "grid/WidthHistogram.h"
#include "grid/Workers.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

// From this many rows FillRows frees what it leaves behind on the dropping thread.
constexpr int DropRowsInBackground = 256;

// Lets the width cache be searched with a string_view, so a lookup allocates nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// Counts the equal notes of a range of columns (a column within the range and a width, as the
// row builders note them), so that a column's histogram hears each of its few widths once with
// their count instead of once per cell: a score column of thousands of cells holds two or three.
class NoteTally {
public:
    void Count(std::uint32_t noted) {
        if (2 * (used_.size() + 1) > slots_.size()) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(noted);
        while (slots_[i].count != 0 && slots_[i].noted != noted) {
            i = (i + 1) & mask;
        }
        if (slots_[i].count == 0) {
            slots_[i].noted = noted;
            used_.push_back(static_cast<std::uint32_t>(i));
        }
        ++slots_[i].count;
    }

    /// Calls `visit(noted, count)` for every note counted since the last drain, and forgets them.
    template <typename Visit> void Drain(Visit&& visit) {
        for (const std::uint32_t i : used_) {
            visit(slots_[i].noted, slots_[i].count);
            slots_[i].count = 0;
        }
        used_.clear();
    }

private:
    struct Slot {
        std::uint32_t noted = 0;
        int count = 0; // 0: an empty slot
    };

    void Grow() {
        const int bits = slots_.empty() ? 8 : bits_ + 1;
        std::vector<Slot> old(std::size_t{1} << bits);
        old.swap(slots_);
        bits_ = bits;
        std::vector<std::uint32_t> kept;
        kept.swap(used_);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint32_t at : kept) {
            std::size_t i = Home(old[at].noted);
            while (slots_[i].count != 0) {
                i = (i + 1) & mask;
            }
            slots_[i] = old[at];
            used_.push_back(static_cast<std::uint32_t>(i));
        }
    }

    // The top bits of the product: the low ones would follow the width alone, and every column of
    // a range with the same width would share a slot.
    std::size_t Home(std::uint32_t noted) const {
        return static_cast<std::size_t>((noted * 0x9E3779B1U) >> (32 - bits_));
    }

    std::vector<Slot> slots_;
    int bits_ = 0; // slots_ holds 2^bits_ slots once it has any
    std::vector<std::uint32_t> used_; // the slots in use, so that a drain costs what was counted
};

} // namespace

// The widths of the texts one thread has measured, so that each distinct text is measured once.
class TextWidthCache {
public:
    int Get(std::string_view text, const StringGrid::MeasureFn& measure) {
        if (text.empty()) {
            return 0;
        }
        const bool isShort = ShortTextWidths::Fits(text);
        if (isShort) {
            if (const int* width = shortWidths_.Find(text)) {
                return *width;
            }
        } else if (auto it = longWidths_.find(text); it != longWidths_.end()) {
            return it->second;
        }
        const int width = measure ? measure(text) : static_cast<int>(text.size()) * 8;
        if (isShort) {
            shortWidths_.Insert(text, width);
        } else if (text.size() <= MaxCachedText) {
            // A longer text (an absurd name of a hand-edited file) would be held a second time as
            // its own key, and the views measure only a bounded prefix of it anyway.
            longWidths_.emplace(std::string(text), width);
        }
        return width;
    }

    std::size_t Size() const { return shortWidths_.Size() + longWidths_.size(); }

    void Clear() {
        shortWidths_.Clear();
        longWidths_.clear();
    }

private:
    static constexpr std::size_t MaxCachedText = 4096;
    ShortTextWidths shortWidths_;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> longWidths_;
};

struct StringGrid::Impl {
    // The cells of one row that hold text, sorted by column, shared with the grid's clones until
    // written. Each keeps its width, so that overwriting or dropping it can take it out of its
    // column's histogram without measuring again.
    using Row = SharedRow;

    struct Column {
        int width = DefaultColWidth;
        // Every stored cell is a shown cell, so the widest width counted is the widest shown text.
        WidthHistogram widths;
        bool dirty = true;
    };

    MeasureFn measure;
    mutable TextWidthCache widthCache;

    // The platform grid's defaults for a new grid.
    int rowCount = 5;
    int colCount = 5;
    int fixedRows = 1;
    std::vector<Row> rows = std::vector<Row>(5);
    std::vector<Column> cols = std::vector<Column>(5);
    // Columns whose histogram or width changed since the last fit; may hold stale or repeated
    // entries, which the fit skips through Column::dirty.
    std::vector<int> dirtyCols = {0, 1, 2, 3, 4};
    long long storedCells = 0;

    // Counts the measures the grid has had, so that contents held apart know whether their widths
    // were measured with the current one.
    int measureGeneration = 0;

    GridObserver* observer = nullptr;
    int scopeDepth = 0;
    int scopeRowCount = 0;
    int scopeColCount = 0;
    int scopeFixedRows = 0;

    bool Reporting() const { return observer != nullptr && scopeDepth == 0; }

    int Measure(std::string_view text) const {
        // Texts of earlier tables would otherwise pile up over a long session; the stored cells
        // keep their own widths, so forgetting the cache costs only measuring again.
        if (widthCache.Size() > 2 * static_cast<std::size_t>(storedCells) + 65536) {
            widthCache.Clear();
        }
        return widthCache.Get(text, measure);
    }

    void ClearWidthCache() const { widthCache.Clear(); }

    void MarkDirty(int col) {
        if (!cols[col].dirty) {
            cols[col].dirty = true;
            dirtyCols.push_back(col);
        }
    }

    void AddWidth(int col, int width) {
        cols[col].widths.Add(width);
        MarkDirty(col);
    }

    void RemoveWidth(int col, int width) {
        cols[col].widths.Remove(width);
        MarkDirty(col);
    }

    /// The place in `cells` of the first cell at or past `col`.
    static std::size_t Find(const Row::Cells& cells, int col) {
        return static_cast<std::size_t>(
            std::lower_bound(cells.begin(), cells.end(), col,
                             [](const StoredCell& cell, int c) { return cell.Col() < c; }) -
            cells.begin());
    }
};

struct StringGrid::Contents::Data {
    int rowCount = 0;
    int colCount = 0;
    int fixedRows = 0;
    std::vector<Impl::Row> rows;
    std::vector<Impl::Column> cols;
    std::vector<int> dirtyCols;
    long long storedCells = 0;
    int measureGeneration = 0;

    // Exchanges what is shown with the grid's fields; nothing here can fail.
    void SwapWith(Impl& g) noexcept {
        std::swap(rowCount, g.rowCount);
        std::swap(colCount, g.colCount);
        std::swap(fixedRows, g.fixedRows);
        rows.swap(g.rows);
        cols.swap(g.cols);
        dirtyCols.swap(g.dirtyCols);
        std::swap(storedCells, g.storedCells);
        std::swap(measureGeneration, g.measureGeneration);
    }
};

StringGrid::Contents::Contents() = default;
StringGrid::Contents::~Contents() = default;
StringGrid::Contents::Contents(Contents&&) noexcept = default;
StringGrid::Contents& StringGrid::Contents::operator=(Contents&&) noexcept = default;

long long StringGrid::Contents::StoredCellCount() const {
    return data_ ? data_->storedCells : 0;
}

StringGrid::StringGrid(MeasureFn measure) : impl_(std::make_unique<Impl>()) {
    impl_->measure = std::move(measure);
}

StringGrid::~StringGrid() = default;

int StringGrid::RowCount() const {
    return impl_->rowCount;
}
int StringGrid::ColCount() const {
    return impl_->colCount;
}
int StringGrid::FixedRows() const {
    return impl_->fixedRows;
}

void StringGrid::SetRowCount(int count) {
    Impl& g = *impl_;
    count = std::max(1, count);
    if (count == g.rowCount) {
        return;
    }
    if (count <= g.fixedRows) {
        g.fixedRows = count - 1;
    }
    for (int r = count; r < g.rowCount; ++r) {
        for (const auto& cell : g.rows[r].Get()) {
            g.RemoveWidth(cell.Col(), cell.Width());
        }
        g.storedCells -= static_cast<long long>(g.rows[r].size());
    }
    g.rows.resize(count);
    g.rowCount = count;
    if (g.Reporting()) {
        g.observer->CountsChanged();
    }
}

void StringGrid::SetColCount(int count) {
    Impl& g = *impl_;
    count = std::clamp(count, 1, StoredCell::MaxCol);
    if (count == g.colCount) {
        return;
    }
    if (count < g.colCount) {
        // The histograms of the dropped columns go with the columns themselves.
        for (auto& row : g.rows) {
            const std::size_t from = Impl::Find(row.Get(), count);
            if (from < row.size()) {
                g.storedCells -= static_cast<long long>(row.size() - from);
                auto& cells = row.Mutable();
                cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(from), cells.end());
            }
        }
        g.cols.resize(count);
    } else {
        g.cols.resize(count);
        // Entries of columns dropped earlier would otherwise pile up between two fits.
        if (g.dirtyCols.size() > 2 * g.cols.size() + 64) {
            std::erase_if(g.dirtyCols, [&g](int c) { return c >= g.colCount || !g.cols[c].dirty; });
        }
        for (int c = g.colCount; c < count; ++c) {
            g.dirtyCols.push_back(c);
        }
    }
    g.colCount = count;
    if (g.Reporting()) {
        g.observer->CountsChanged();
    }
}

void StringGrid::SetFixedRows(int rows) {
    Impl& g = *impl_;
    if (rows >= g.rowCount) {
        throw AppError("Fixed row count must be less than row count");
    }
    rows = std::max(0, rows);
    if (rows == g.fixedRows) {
        return;
    }
    g.fixedRows = rows;
    if (g.Reporting()) {
        g.observer->CountsChanged();
    }
}

std::string_view StringGrid::Cell(int col, int row) const {
    Impl& g = *impl_;
    if (col < 0 || row < 0 || col >= g.colCount || row >= g.rowCount) {
        return {};
    }
    const auto& cells = g.rows[row].Get();
    const std::size_t at = Impl::Find(cells, col);
    return at < cells.size() && cells[at].Col() == col ? cells[at].Text() : std::string_view();
}

void StringGrid::SetCell(int col, int row, std::string_view text) {
    Impl& g = *impl_;
    if (col < 0 || row < 0 || col >= g.colCount || row >= g.rowCount) {
        return;
    }
    Impl::Row& cells = g.rows[row];
    const std::size_t at = Impl::Find(cells.Get(), col);
    const bool present = at < cells.size() && cells.Get()[at].Col() == col;
    if (text.empty()) {
        if (present) {
            g.RemoveWidth(col, cells.Get()[at].Width());
            auto& mine = cells.Mutable();
            mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(at));
            --g.storedCells;
        }
    } else if (present) {
        if (cells.Get()[at].Text() != text) {
            const int width = g.Measure(text);
            g.RemoveWidth(col, cells.Get()[at].Width());
            g.AddWidth(col, width);
            // `text` may be a part of this cell's text: a copy of the row leaves it where it was.
            cells.Mutable()[at].Set(width, text);
        }
    } else {
        const int width = g.Measure(text);
        auto& mine = cells.Mutable();
        mine.emplace(mine.begin() + static_cast<std::ptrdiff_t>(at), col, width, text);
        g.AddWidth(col, width);
        ++g.storedCells;
    }
    if (g.Reporting()) {
        g.observer->CellChanged(col, row);
    }
}

void StringGrid::SetRow(int row, std::span<const RowCell> cells) {
    Impl& g = *impl_;
    if (row < 0 || row >= g.rowCount) {
        return;
    }
    if (g.Reporting()) {
        // A view hears of each cell that changed.
        ClearRowFrom(row, 0);
        for (const RowCell& cell : cells) {
            SetCell(cell.col, row, cell.text);
        }
        return;
    }
    Impl::Row& old = g.rows[row];
    for (const StoredCell& cell : old.Get()) {
        g.RemoveWidth(cell.Col(), cell.Width());
    }
    g.storedCells -= static_cast<long long>(old.size());
    // Built to its size at once: a row grown cell by cell would keep up to twice the room it needs.
    std::size_t count = 0;
    for (const RowCell& cell : cells) {
        count += !cell.text.empty() && cell.col >= 0 && cell.col < g.colCount;
    }
    Impl::Row::Cells fresh;
    fresh.reserve(count);
    for (const RowCell& cell : cells) {
        if (cell.text.empty() || cell.col < 0 || cell.col >= g.colCount) {
            continue;
        }
        const int width = g.Measure(cell.text);
        fresh.emplace_back(cell.col, width, cell.text);
        g.AddWidth(cell.col, width);
    }
    g.storedCells += static_cast<long long>(fresh.size());
    old = Impl::Row(std::move(fresh));
}

// One thread's row being built: its cells so far and the widths that thread has measured. The
// calling thread measures through the grid's own cache, which it alone touches meanwhile.
struct StringGrid::RowWriter::State {
    const MeasureFn* measure = nullptr;
    TextWidthCache* cache = nullptr;
    const Impl* grid = nullptr; // set for the calling thread
    int colCount = 0;
    int lastCol = -1;
    std::vector<StoredCell> cells;
    TextWidthCache ownCache;
    // When several threads build rows: each cell's column and width, kept apart by ranges of
    // 2^ColumnRangeShift columns, so that the merge that follows can count a range's widths on one
    // thread, which alone touches those columns. A cell is noted in four bytes, its column within
    // the range above its width; a width that does not fit is noted in `wide` instead.
    static constexpr int ColumnRangeShift = 6;
    static constexpr int WidthBits = 32 - ColumnRangeShift;
    std::vector<std::vector<std::uint32_t>> byRange;
    std::vector<ColumnWidth> wide;

    void Note(int col, int width) {
        if (width < 0 || width >= (1 << WidthBits)) {
            wide.push_back({col, width});
            return;
        }
        const auto within = static_cast<std::uint32_t>(col) & ((1U << ColumnRangeShift) - 1);
        byRange[static_cast<std::size_t>(col) >> ColumnRangeShift].push_back(
            within << WidthBits | static_cast<std::uint32_t>(width));
    }
};

void StringGrid::RowWriter::Add(int col, std::string_view text) {
    State& s = state_;
    if (text.empty() || col < 0 || col >= s.colCount) {
        return;
    }
    if (col <= s.lastCol) {
        throw std::logic_error("the cells of a row must be added in increasing column order");
    }
    const int width = s.grid ? s.grid->Measure(text) : s.cache->Get(text, *s.measure);
    s.cells.emplace_back(col, width, text);
    s.lastCol = col;
    if (!s.byRange.empty()) {
        s.Note(col, width);
    }
}

void StringGrid::FillRows(int first, int count, const RowBuilder& build, int workers,
                          const std::function<void(int done)>& checkpoint) {
    Impl& g = *impl_;
    if (first < 0 || count <= 0 || first + count > g.rowCount) {
        if (count > 0) {
            throw std::logic_error("rows filled must be inside the row count");
        }
        return;
    }
    workers = std::clamp(workers, 1, count);
    std::vector<RowWriter::State> states(static_cast<std::size_t>(workers));
    for (auto& state : states) {
        state.measure = &g.measure;
        state.cache = &state.ownCache;
        state.colCount = g.colCount;
    }
    states[0].grid = &g;
    // Built apart, so that a failure part way leaves the grid untouched.
    std::vector<Impl::Row> built(static_cast<std::size_t>(count));
    const int ranges = (g.colCount >> RowWriter::State::ColumnRangeShift) + 1;
    // One row at a time alone, so that the checkpoint hears of every row as the serial writers did.
    const int grain = workers == 1 ? 1 : 16;
    ParallelFor(
        count, workers, grain,
        [&](int worker, int begin, int end) {
            RowWriter::State& state = states[static_cast<std::size_t>(worker)];
            if (workers > 1 && state.byRange.empty()) {
                state.byRange.resize(static_cast<std::size_t>(ranges));
            }
            for (int i = begin; i < end; ++i) {
                state.cells.clear();
                state.lastCol = -1;
                RowWriter writer(state);
                build(first + i, writer);
                // Built to its size: the scratch row grew cell by cell.
                Impl::Row::Cells row;
                row.reserve(state.cells.size());
                std::move(state.cells.begin(), state.cells.end(), std::back_inserter(row));
                built[static_cast<std::size_t>(i)] = Impl::Row(std::move(row));
            }
        },
        checkpoint);

    // The new rows go in and the former ones come out into `built`, to be dropped at the end.
    for (int i = 0; i < count; ++i) {
        Impl::Row& row = g.rows[static_cast<std::size_t>(first + i)];
        g.storedCells += static_cast<long long>(built[static_cast<std::size_t>(i)].size()) -
                         static_cast<long long>(row.size());
        row.swap(built[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < count; ++i) {
        for (const StoredCell& cell : built[static_cast<std::size_t>(i)].Get()) {
            g.RemoveWidth(cell.Col(), cell.Width());
        }
    }
    if (workers == 1) {
        for (int i = 0; i < count; ++i) {
            for (const StoredCell& cell : g.rows[static_cast<std::size_t>(first + i)].Get()) {
                g.AddWidth(cell.Col(), cell.Width());
            }
        }
    } else {
        // Each thread counts the widths the builders noted for a range of columns.
        std::vector<char> touched(static_cast<std::size_t>(g.colCount), 0);
        ParallelFor(ranges, workers, 1, [&](int, int begin, int end) {
            using State = RowWriter::State;
            const auto countWidth = [&](int col, int width, int times) {
                g.cols[static_cast<std::size_t>(col)].widths.Add(width, times);
                touched[static_cast<std::size_t>(col)] = 1;
            };
            NoteTally tally;
            for (int range = begin; range < end; ++range) {
                const int firstCol = range << State::ColumnRangeShift;
                for (const State& state : states) {
                    if (state.byRange.empty()) {
                        continue;
                    }
                    for (const std::uint32_t noted : state.byRange[static_cast<std::size_t>(range)]) {
                        tally.Count(noted);
                    }
                    for (const ColumnWidth& odd : state.wide) {
                        if (odd.col >> State::ColumnRangeShift == range) {
                            countWidth(odd.col, odd.width, 1);
                        }
                    }
                }
                tally.Drain([&](std::uint32_t noted, int times) {
                    countWidth(firstCol + static_cast<int>(noted >> State::WidthBits),
                               static_cast<int>(noted & ((1U << State::WidthBits) - 1)), times);
                });
            }
        });
        for (int c = 0; c < g.colCount; ++c) {
            if (touched[static_cast<std::size_t>(c)]) {
                g.MarkDirty(c);
            }
        }
    }
    if (count >= DropRowsInBackground) {
        // The builders' width caches and notes and the former rows: at a big table freeing them
        // costs the window milliseconds.
        DropInBackground(std::move(states));
        DropInBackground(std::move(built));
    }
    if (g.Reporting()) {
        g.observer->EverythingChanged();
    }
}

void StringGrid::ForEachCellInRow(int row,
                                  const std::function<void(int col, std::string_view text)>& visit) const {
    const Impl& g = *impl_;
    if (row < 0 || row >= g.rowCount) {
        return;
    }
    for (const auto& cell : g.rows[row].Get()) {
        visit(cell.Col(), cell.Text());
    }
}

void StringGrid::ClearRowFrom(int row, int firstCol) {
    Impl& g = *impl_;
    if (row < 0 || row >= g.rowCount) {
        return;
    }
    Impl::Row& stored = g.rows[row];
    const auto& cells = stored.Get();
    const auto from = cells.begin() + static_cast<std::ptrdiff_t>(Impl::Find(cells, std::max(0, firstCol)));
    if (from == cells.end()) {
        return;
    }
    std::vector<int> cleared;
    if (g.Reporting()) {
        cleared.reserve(cells.end() - from);
    }
    for (auto it = from; it != cells.end(); ++it) {
        g.RemoveWidth(it->Col(), it->Width());
        if (g.Reporting()) {
            cleared.push_back(it->Col());
        }
    }
    const std::ptrdiff_t kept = from - cells.begin();
    g.storedCells -= cells.end() - from;
    auto& mine = stored.Mutable();
    mine.erase(mine.begin() + kept, mine.end());
    for (int col : cleared) {
        g.observer->CellChanged(col, row);
    }
}

int StringGrid::ColWidth(int col) const {
    const Impl& g = *impl_;
    return col >= 0 && col < g.colCount ? g.cols[col].width : 0;
}

void StringGrid::SetColWidth(int col, int width) {
    Impl& g = *impl_;
    if (col < 0 || col >= g.colCount) {
        return;
    }
    g.cols[col].width = width;
    // The width no longer follows the texts, so the next fit must set it again.
    g.MarkDirty(col);
    if (g.Reporting()) {
        g.observer->ColWidthChanged(col);
    }
}

int StringGrid::TextWidth(std::string_view text) const {
    return impl_->Measure(text);
}

void StringGrid::SetMeasure(MeasureFn measure) {
    Impl& g = *impl_;
    g.measure = std::move(measure);
    ++g.measureGeneration;
    g.ClearWidthCache();
    for (auto& column : g.cols) {
        column.widths.Clear();
    }
    for (auto& row : g.rows) {
        if (row.size() == 0) {
            continue;
        }
        for (auto& cell : row.Mutable()) {
            cell.SetWidth(g.Measure(cell.Text()));
            g.cols[cell.Col()].widths.Add(cell.Width());
        }
    }
    for (int c = 0; c < g.colCount; ++c) {
        g.MarkDirty(c);
    }
}

void StringGrid::FitColumns(std::vector<ColumnWidth>* replaced) {
    Impl& g = *impl_;
    std::vector<int> dirty;
    dirty.swap(g.dirtyCols);
    for (int col : dirty) {
        if (col >= g.colCount || !g.cols[col].dirty) {
            continue;
        }
        auto& column = g.cols[col];
        column.dirty = false;
        const int widest = std::max(0, column.widths.Widest());
        const int width = widest + 5;
        if (width != column.width) {
            if (replaced) {
                replaced->push_back({col, column.width});
            }
            column.width = width;
            if (g.Reporting()) {
                g.observer->ColWidthChanged(col);
            }
        }
    }
}

StringGrid::Contents StringGrid::TakeContents() {
    Impl& g = *impl_;
    Contents taken;
    taken.data_ = std::make_unique<Contents::Data>();
    Contents::Data& fresh = *taken.data_;
    fresh.rowCount = g.rowCount;
    fresh.colCount = g.colCount;
    fresh.fixedRows = g.fixedRows;
    fresh.rows.resize(static_cast<std::size_t>(g.rowCount));
    fresh.cols.resize(static_cast<std::size_t>(g.colCount));
    fresh.dirtyCols.reserve(static_cast<std::size_t>(g.colCount));
    for (int c = 0; c < g.colCount; ++c) {
        fresh.dirtyCols.push_back(c);
    }
    fresh.measureGeneration = g.measureGeneration;
    fresh.SwapWith(g);
    return taken;
}

void StringGrid::SwapContents(Contents& contents) {
    Impl& g = *impl_;
    if (!contents.data_) {
        throw std::logic_error("contents swapped into a grid must come from a grid");
    }
    Contents::Data& held = *contents.data_;
    if (held.measureGeneration != g.measureGeneration) {
        // Measured again from scratch, so that a measure failing half-way leaves nothing to mend.
        for (auto& column : held.cols) {
            column.widths.Clear();
        }
        for (auto& row : held.rows) {
            if (row.size() == 0) {
                continue;
            }
            for (auto& cell : row.Mutable()) {
                cell.SetWidth(g.Measure(cell.Text()));
                held.cols[cell.Col()].widths.Add(cell.Width());
            }
        }
        held.dirtyCols.reserve(held.dirtyCols.size() + held.cols.size());
        for (int c = 0; c < held.colCount; ++c) {
            if (!held.cols[c].dirty) {
                held.cols[c].dirty = true;
                held.dirtyCols.push_back(c);
            }
        }
        held.measureGeneration = g.measureGeneration;
    }
    const bool countsChanged =
        held.rowCount != g.rowCount || held.colCount != g.colCount || held.fixedRows != g.fixedRows;
    held.SwapWith(g);
    if (g.Reporting()) {
        if (countsChanged) {
            g.observer->CountsChanged();
        }
        g.observer->EverythingChanged();
    }
}

std::unique_ptr<StringGrid> StringGrid::Clone() const {
    const Impl& g = *impl_;
    auto copy = std::make_unique<StringGrid>(g.measure);
    Impl& c = *copy->impl_;
    c.rowCount = g.rowCount;
    c.colCount = g.colCount;
    c.fixedRows = g.fixedRows;
    c.cols = g.cols;
    c.dirtyCols = g.dirtyCols;
    c.storedCells = g.storedCells;
    c.rows = g.rows; // shared until either grid writes a row
    return copy;
}

void StringGrid::SetObserver(GridObserver* observer) {
    impl_->observer = observer;
}

long long StringGrid::StoredCellCount() const {
    return impl_->storedCells;
}

StringGrid::UpdateScope::UpdateScope(StringGrid& grid) : grid_(grid) {
    Impl& g = *grid_.impl_;
    if (g.scopeDepth++ == 0) {
        g.scopeRowCount = g.rowCount;
        g.scopeColCount = g.colCount;
        g.scopeFixedRows = g.fixedRows;
    }
}

StringGrid::UpdateScope::~UpdateScope() {
    Impl& g = *grid_.impl_;
    if (--g.scopeDepth != 0 || g.observer == nullptr) {
        return;
    }
    if (g.rowCount != g.scopeRowCount || g.colCount != g.scopeColCount || g.fixedRows != g.scopeFixedRows) {
        g.observer->CountsChanged();
    }
    g.observer->EverythingChanged();
}

} // namespace korvalen
