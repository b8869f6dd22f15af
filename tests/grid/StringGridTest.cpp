/*
 * Checks a grid of texts addressed by column and row through its public calls: counts, cell
 * writes, column fitting, cloning and observer reports. The plain tests trace small hand-worked
 * cases. The random test drives the grid and a simple map-based model with the same operations,
 * then compares counts, texts and fitted widths. The clone tests share one filler that leaves
 * changes pending after a fit, so a clone has unfinished state to carry over. The last tests
 * compare the exact list of events a recording observer gathered, so a missing, extra or reordered
 * report fails.
 */
#include "grid/StringGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "support/GridTestSupport.h"

namespace korvalen {
namespace {

using testing::GridPicture;
using testing::LiteralFit;
using testing::Measure7;
using testing::Picture;
using testing::RecordingObserver;
using testing::Widths;

TEST(StringGrid, NewGridHasThePlatformDefaults) {
    StringGrid grid(Measure7);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    for (int c = 0; c < grid.ColCount(); ++c) {
        EXPECT_EQ(grid.ColWidth(c), 64);
    }
    EXPECT_EQ(grid.Cell(0, 0), "");
    EXPECT_EQ(grid.StoredCellCount(), 0);
}

struct CountCase {
    const char* name;
    int rowsBefore;
    int fixedBefore;
    int newRows;
    int rowsAfter;
    int fixedAfter;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class RowCountRules : public ::testing::TestWithParam<CountCase> {};

// The fixed count is cut to one less than the new row count when it would no longer fit below it:
// 10 rows with 3 fixed, lowered to 3 rows, leave 2 fixed. A requested count below one becomes one
// row, which leaves room for no fixed row. The starting row count is set before the fixed count
// because SetFixedRows throws unless the value is below the current row count.
TEST_P(RowCountRules, KeepFixedRowsBelowRowCount) {
    const CountCase& c = GetParam();
    StringGrid grid(Measure7);
    grid.SetRowCount(c.rowsBefore);
    grid.SetFixedRows(c.fixedBefore);
    grid.SetRowCount(c.newRows);
    EXPECT_EQ(grid.RowCount(), c.rowsAfter);
    EXPECT_EQ(grid.FixedRows(), c.fixedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    StringGrid, RowCountRules,
    ::testing::Values(CountCase{"Raise", 2, 1, 10, 10, 1}, CountCase{"LowerAboveFixed", 10, 3, 4, 4, 3},
                      CountCase{"LowerToFixed", 10, 3, 3, 3, 2}, CountCase{"LowerBelowFixed", 10, 3, 2, 2, 1},
                      CountCase{"ToOne", 2, 1, 1, 1, 0}, CountCase{"ZeroBecomesOne", 3, 1, 0, 1, 0},
                      CountCase{"NegativeBecomesOne", 3, 2, -5, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Lowering to 0 columns leaves column 0 in place, so its width of 30 survives the raise to 3.
// Columns 1 and 2 existed at first, were dropped and come back as new ones with the default 64.
TEST(StringGrid, ColCountNeverBelowOneAndNewColumnsAre64Wide) {
    StringGrid grid(Measure7);
    grid.SetColCount(0);
    EXPECT_EQ(grid.ColCount(), 1);
    grid.SetColWidth(0, 30);
    grid.SetColCount(3);
    EXPECT_EQ(grid.ColWidth(0), 30);
    EXPECT_EQ(grid.ColWidth(1), 64);
    EXPECT_EQ(grid.ColWidth(2), 64);
}

TEST(StringGrid, FixedRowsMustStayBelowRowCount) {
    StringGrid grid(Measure7);
    grid.SetRowCount(3);
    grid.SetFixedRows(2);
    EXPECT_EQ(grid.FixedRows(), 2);
    // Both the equal value 3 and the larger 4 must be refused. ADD_FAILURE records a failure
    // without leaving the loop, so the second value is still tried when the first is wrongly
    // accepted.
    for (int rows : {3, 4}) {
        try {
            grid.SetFixedRows(rows);
            ADD_FAILURE() << "FixedRows " << rows << " accepted with 3 rows";
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), "Fixed row count must be less than row count");
        }
    }
    // A refused call leaves the earlier value standing.
    EXPECT_EQ(grid.FixedRows(), 2);
}

TEST(StringGrid, WritesOutsideTheCountsStoreNothing) {
    StringGrid grid(Measure7);
    grid.SetRowCount(2);
    grid.SetColCount(2);
    grid.SetCell(2, 0, "x");
    grid.SetCell(0, 2, "y");
    grid.SetCell(-1, 0, "z");
    EXPECT_EQ(grid.StoredCellCount(), 0);
    // Raising the counts brings the refused positions into range. A grid that had kept the texts
    // out of sight would now show them.
    grid.SetRowCount(3);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cell(2, 0), "");
    EXPECT_EQ(grid.Cell(0, 2), "");
}

TEST(StringGrid, LoweringACountDropsTheHiddenTexts) {
    StringGrid grid(Measure7);
    grid.SetRowCount(3);
    grid.SetColCount(3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            grid.SetCell(c, r, std::to_string(c) + "," + std::to_string(r));
        }
    }
    grid.SetColCount(2);
    grid.SetRowCount(2);
    // Nine texts were written as "column,row"; cutting to 2 by 2 leaves the four with both indexes
    // below 2.
    EXPECT_EQ(grid.StoredCellCount(), 4);
    // The counts are raised again to prove that the texts were dropped and not merely hidden,
    // while the cell at 1,1 kept its own.
    grid.SetColCount(3);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Cell(2, 0), "");
    EXPECT_EQ(grid.Cell(2, 2), "");
    EXPECT_EQ(grid.Cell(0, 2), "");
    EXPECT_EQ(grid.Cell(1, 1), "1,1");
}

// Writing an empty text removes the stored cell, so an empty cell and one never written count the
// same.
TEST(StringGrid, EmptyTextEmptiesTheCell) {
    StringGrid grid(Measure7);
    grid.SetCell(1, 1, "abc");
    grid.SetCell(1, 1, "");
    EXPECT_EQ(grid.Cell(1, 1), "");
    EXPECT_EQ(grid.StoredCellCount(), 0);
}

TEST(StringGrid, ClearRowFromEmptiesOnlyThatRowFromTheColumnOn) {
    StringGrid grid(Measure7);
    for (int c = 0; c < 5; ++c) {
        grid.SetCell(c, 1, "r1");
        grid.SetCell(c, 2, "r2");
    }
    grid.ClearRowFrom(1, 2);
    EXPECT_EQ(testing::RowUtf8(grid, 1), (std::vector<std::string>{"r1", "r1", "", "", ""}));
    EXPECT_EQ(testing::RowUtf8(grid, 2), (std::vector<std::string>{"r2", "r2", "r2", "r2", "r2"}));
    // Ten cells were stored and row 1 lost those of columns 2, 3 and 4, which leaves seven.
    EXPECT_EQ(grid.StoredCellCount(), 7);
}

TEST(StringGrid, FitUsesTheWidestShownTextPlusFive) {
    StringGrid grid(Measure7);
    grid.SetRowCount(3);
    grid.SetColCount(3);
    grid.SetCell(0, 0, "ab");
    grid.SetCell(0, 2, "abcd");
    grid.SetCell(1, 1, "a");
    grid.FitColumns();
    // With 7 a character, column 0 gets 4 * 7 + 5 = 33 from "abcd" and column 1 gets 7 + 5 = 12.
    // Column 2 has no text and shrinks to the bare 5.
    EXPECT_EQ(Widths(grid), (std::vector<int>{33, 12, 5}));

    // The widest text of column 0 goes away, by overwriting and by hiding its row.
    grid.SetCell(0, 2, "abc");
    // Now "abc" is widest, 3 * 7 + 5 = 26. Hiding row 2 leaves "ab" and 19, so a fit must be able
    // to shrink a column and not just keep the largest width seen.
    grid.FitColumns();
    EXPECT_EQ(grid.ColWidth(0), 26);
    grid.SetRowCount(2);
    grid.FitColumns();
    EXPECT_EQ(grid.ColWidth(0), 19);
}

TEST(StringGrid, FitSetsAWidthThatWasSetByHandAgain) {
    StringGrid grid(Measure7);
    grid.SetCell(0, 0, "abc");
    grid.FitColumns();
    grid.SetColWidth(0, 100);
    // No text changed since the last fit, yet the column must be fitted again: a grid that tracks
    // only text changes would leave it at 100.
    grid.FitColumns();
    EXPECT_EQ(grid.ColWidth(0), 26);
}

TEST(StringGrid, MeasuresEachDistinctTextOnceAndNeverTheEmptyText) {
    std::map<std::string, int> calls;
    StringGrid grid([&calls](std::string_view text) {
        ++calls[std::string(text)];
        return Measure7(text);
    });
    grid.SetRowCount(50);
    for (int r = 0; r < 50; ++r) {
        grid.SetCell(2, r, "3:1");
        grid.SetCell(3, r, r % 2 ? "1:3" : "");
    }
    grid.FitColumns();
    grid.FitColumns();
    // The odd rows hold "1:3" and the even ones an empty text. The whole map is compared, so a
    // second measuring of either text or a call with the empty text fails the test.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"1:3", 1}, {"3:1", 1}}));
    EXPECT_EQ(grid.TextWidth(""), 0);
}

TEST(StringGrid, ANewMeasureRefitsEveryColumn) {
    StringGrid grid(Measure7);
    grid.SetCell(0, 0, "ab");
    grid.SetCell(4, 3, "abcd");
    grid.FitColumns();
    grid.SetMeasure([](std::string_view text) { return static_cast<int>(text.size()) * 10; });
    // Widths known from the old measure must be forgotten: a remembered one would give 14 here.
    // After the fit "ab" needs 2 * 10 + 5 = 25 and "abcd" 45, though no cell was written since.
    EXPECT_EQ(grid.TextWidth("ab"), 20);
    grid.FitColumns();
    EXPECT_EQ(Widths(grid), (std::vector<int>{25, 5, 5, 5, 45}));
}

TEST(StringGrid, ManyCountChangesBetweenFitsStillFitEveryColumn) {
    StringGrid grid(Measure7);
    grid.SetCell(1, 0, "abc");
    grid.FitColumns();
    for (int round = 0; round < 200; ++round) {
        // The count runs from 2 to 8 and the written column from 1 to 5, so some writes fall
        // outside and are ignored: round 7 has 2 columns and writes to column 3. Columns thus
        // vanish and return, with and without texts, before a single fit has to settle them all.
        grid.SetColCount(2 + round % 7);
        grid.SetCell(1 + round % 5, 1, std::string(1 + round % 4, 'x'));
    }
    grid.SetColCount(9);
    grid.FitColumns();
    EXPECT_EQ(Widths(grid), LiteralFit(grid));
}

// A plain model of the grid's texts: what every cell must read after any sequence of operations.
struct ReferenceGrid {
    int rows = 5;
    int cols = 5;
    // Holds no empty text and no position outside the counts, which is why its size can be
    // compared directly with StoredCellCount.
    std::map<std::pair<int, int>, std::string> cells; // (col, row)

    void SetRows(int n) {
        rows = std::max(1, n);
        // The predicate reads the row count just set, so the clamp has to come first.
        std::erase_if(cells, [&](const auto& cell) { return cell.first.second >= rows; });
    }
    void SetCols(int n) {
        cols = std::max(1, n);
        std::erase_if(cells, [&](const auto& cell) { return cell.first.first >= cols; });
    }
    void Set(int c, int r, const std::string& text) {
        if (c < 0 || r < 0 || c >= cols || r >= rows) {
            return;
        }
        if (text.empty()) {
            cells.erase({c, r});
        } else {
            cells[{c, r}] = text;
        }
    }
    void ClearFrom(int r, int c0) {
        std::erase_if(cells,
                      [&](const auto& cell) { return cell.first.second == r && cell.first.first >= c0; });
    }
};

// Each seed replays its own sequence of 400 steps, and the failure message names the seed. Of 100
// draws, 60 write a cell, 20 change a count, 10 fit and the rest clear or rewrite. Indexes start
// at -1 and reach past the largest count, so ignored writes are tried as well.
TEST(StringGrid, IncrementalFitEqualsAFullFitAfterRandomChanges) {
    // Texts of up to 8 bytes are held inside a cell, longer ones apart.
    const std::vector<std::string> pool = {"",        "",         "1", "3:1",       "12:03",
                                           "Команда", "abcdefgh", "0", "123456789", "Локомотив Москва 12"};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        StringGrid grid(Measure7);
        ReferenceGrid reference;
        for (int step = 0; step < 400; ++step) {
            const int op = pick(0, 99);
            if (op < 60) {
                const int c = pick(-1, 12);
                const int r = pick(-1, 12);
                const std::string& text = pool[pick(0, static_cast<int>(pool.size()) - 1)];
                grid.SetCell(c, r, text);
                reference.Set(c, r, text);
            } else if (op < 70) {
                const int n = pick(0, 12);
                grid.SetRowCount(n);
                reference.SetRows(n);
            } else if (op < 80) {
                const int n = pick(0, 12);
                grid.SetColCount(n);
                reference.SetCols(n);
            } else if (op < 85) {
                const int r = pick(0, 12);
                const int c0 = pick(0, 6);
                grid.ClearRowFrom(r, c0);
                if (r < reference.rows) {
                    reference.ClearFrom(r, c0);
                }
            } else if (op < 88) {
                // A whole row, in column order, some columns outside the counts, some texts empty.
                const int r = pick(-1, 12);
                std::vector<std::string> texts;
                std::vector<StringGrid::RowCell> cells;
                // Columns -1 to 12 give at most 14 texts, so the vector never reallocates while
                // cells are built from its elements.
                texts.reserve(14);
                for (int c = -1; c <= 12; ++c) {
                    if (pick(0, 2) == 0) {
                        texts.push_back(pool[pick(0, static_cast<int>(pool.size()) - 1)]);
                        cells.push_back({c, texts.back()});
                    }
                }
                grid.SetRow(r, cells);
                // SetRow replaces the row: columns missing from the list end up empty, so the
                // model clears the whole row before writing. A row outside the counts changes
                // nothing.
                if (r >= 0 && r < reference.rows) {
                    reference.ClearFrom(r, 0);
                    for (const auto& cell : cells) {
                        reference.Set(cell.col, r, std::string(cell.text));
                    }
                }
            } else if (op < 90) {
                // A cell rewritten with a part of its own text.
                const int c = pick(0, 12);
                const int r = pick(0, 12);
                const std::string_view own = grid.Cell(c, r);
                const std::string_view part = own.substr(own.size() / 2);
                // The part is a view into the grid's own text, which the write below may
                // overwrite, so the expected text is copied first. From "12:03" the part is ":03",
                // as 5 / 2 is 2.
                const std::string expected(part);
                grid.SetCell(c, r, part);
                reference.Set(c, r, expected);
                // The model keeps no widths. A width set by hand is there to be undone by the next
                // fit, whose result must depend on the texts alone.
                grid.SetColWidth(pick(0, 12), pick(0, 200));
            } else {
                grid.FitColumns();
                ASSERT_EQ(Widths(grid), LiteralFit(grid)) << "seed " << seed << " step " << step;
            }
        }
        ASSERT_EQ(grid.RowCount(), reference.rows);
        ASSERT_EQ(grid.ColCount(), reference.cols);
        ASSERT_EQ(grid.StoredCellCount(), static_cast<long long>(reference.cells.size())) << "seed " << seed;
        for (int r = 0; r < reference.rows; ++r) {
            for (int c = 0; c < reference.cols; ++c) {
                auto it = reference.cells.find({c, r});
                ASSERT_EQ(grid.Cell(c, r), it == reference.cells.end() ? "" : it->second)
                    << "seed " << seed << " cell " << c << "," << r;
            }
        }
        // Settles whatever changed since the last fit drawn at random.
        grid.FitColumns();
        ASSERT_EQ(Widths(grid), LiteralFit(grid)) << "seed " << seed;
    }
}

// The grid a clone is taken of in the tests below: enough rows for a clone to share many, texts
// held inside a cell and apart, and changes not fitted yet (a width set by hand, a column whose
// widest text went).
void FillForClone(StringGrid& grid) {
    grid.SetRowCount(300);
    grid.SetColCount(7);
    grid.SetFixedRows(2);
    for (int r = 0; r < 300; ++r) {
        grid.SetCell(0, r, std::to_string(r));
        grid.SetCell(1 + r % 5, r, r % 3 ? "3:1" : "Локомотив Москва " + std::to_string(r));
    }
    // Row 8 has its other text in column 4, so this cell was empty. Its 60 characters make column
    // 5 the width 60 * 7 + 5 = 425, and emptying it after the fit leaves that width out of date
    // until the next one.
    grid.SetCell(5, 8, std::string(60, 'x'));
    grid.FitColumns();
    grid.SetColWidth(6, 200);
    grid.SetCell(5, 8, "");
    grid.SetCell(3, 5, "1:2");
}

// A clone is taken at an export's click and read on another thread while the table goes on
// changing: it must show the same and fit as the grid it was taken from would, measuring nothing.
TEST(StringGrid, CloneShowsTheSameAndFitsTheSame) {
    int measured = 0;
    StringGrid grid([&measured](std::string_view text) {
        ++measured;
        return Measure7(text);
    });
    FillForClone(grid);
    const int measuredBefore = measured;

    const std::unique_ptr<StringGrid> clone = grid.Clone();
    // Compared before the clone is fitted, since the fit changes the clone's widths while the
    // source grid keeps its unfitted ones.
    EXPECT_EQ(Picture(*clone), Picture(grid));
    EXPECT_EQ(clone->StoredCellCount(), grid.StoredCellCount());
    clone->FitColumns();
    EXPECT_EQ(Widths(*clone), LiteralFit(grid));
    // The clone must fit from widths already known, including that of "1:2", which was written
    // after the last fit.
    EXPECT_EQ(measured, measuredBefore);
}

// Every kind of write, to either side of a clone, changes that side exactly as it changes a grid
// that was never cloned, and leaves the other side as it was.
TEST(StringGrid, AWriteAfterACloneChangesOnlyTheGridWritten) {
    const std::vector<std::pair<const char*, std::function<void(StringGrid&)>>> writes = {
        {"overwrite a short text", [](StringGrid& g) { g.SetCell(1, 1, "0:0"); }},
        {"overwrite a long text with a part of it",
         [](StringGrid& g) { g.SetCell(1, 0, g.Cell(1, 0).substr(5)); }},
        {"empty a cell", [](StringGrid& g) { g.SetCell(1, 0, ""); }},
        {"add a cell", [](StringGrid& g) { g.SetCell(6, 4, "Торпедо"); }},
        {"write a whole row",
         [](StringGrid& g) {
             const std::vector<StringGrid::RowCell> cells = {{0, "7"}, {2, "Спартак Москва"}, {6, "2:2"}};
             g.SetRow(3, cells);
         }},
        {"clear a row from a column", [](StringGrid& g) { g.ClearRowFrom(15, 1); }},
        {"fill rows",
         [](StringGrid& g) {
             g.FillRows(
                 10, 200,
                 [](int row, StringGrid::RowWriter& writer) {
                     // The string made here lives until the end of the statement, so Add must be
                     // done with its bytes when it returns.
                     writer.Add(0, std::to_string(row * 2));
                     writer.Add(4, "Зенит Санкт-Петербург");
                 },
                 3);
         }},
        {"fewer rows", [](StringGrid& g) { g.SetRowCount(40); }},
        {"fewer columns", [](StringGrid& g) { g.SetColCount(3); }},
        {"a new measure",
         [](StringGrid& g) { g.SetMeasure([](std::string_view t) { return 3 * static_cast<int>(t.size()); }); }},
        {"contents taken and given back measured anew",
         [](StringGrid& g) {
             // The measure changes while the texts are out of the grid. Once swapped back they
             // must be fitted with the new measure, not with widths learned under the old one.
             StringGrid::Contents held = g.TakeContents();
             g.SetMeasure([](std::string_view t) { return 2 * static_cast<int>(t.size()); });
             g.SwapContents(held);
         }},
    };
    for (const auto& [name, write] : writes) {
        for (const bool onClone : {false, true}) {
            SCOPED_TRACE(std::string(name) + (onClone ? ", on the clone" : ", on the grid cloned"));
            StringGrid grid(Measure7);
            // The control: filled the same way and given the same write, but never cloned. Sharing
            // between a grid and its clone must not show in any result.
            StringGrid neverCloned(Measure7);
            FillForClone(grid);
            FillForClone(neverCloned);
            const std::unique_ptr<StringGrid> clone = grid.Clone();
            const GridPicture before = Picture(grid);
            StringGrid& written = onClone ? *clone : grid;
            StringGrid& other = onClone ? grid : *clone;

            write(written);
            write(neverCloned);
            written.FitColumns();
            neverCloned.FitColumns();
            EXPECT_EQ(Picture(written), Picture(neverCloned));
            EXPECT_EQ(written.StoredCellCount(), neverCloned.StoredCellCount());
            EXPECT_EQ(Widths(written), LiteralFit(written));
            EXPECT_EQ(Picture(other), before);
        }
    }
}

// The export reads its clone on a worker while the window writes the table, and lets the clone go
// there: nothing the one does may reach the other.
TEST(StringGrid, ACloneIsReadOnAnotherThreadWhileTheGridClonedIsWritten) {
    StringGrid grid(Measure7);
    FillForClone(grid);
    const GridPicture before = Picture(grid);
    auto clone = grid.Clone();
    GridPicture seen;
    // The thread owns the clone and destroys it there, possibly while the grid is still being
    // written. The lambda is mutable because reset changes the captured pointer.
    std::thread reader([&seen, clone = std::move(clone)]() mutable {
        for (int round = 0; round < 20; ++round) {
            seen = Picture(*clone);
        }
        clone.reset();
    });
    for (int round = 0; round < 20; ++round) {
        for (int r = 0; r < 300; ++r) {
            // The column moves on by one each round, so six rounds write every cell of columns 1
            // to 6 and touch every row the clone may share.
            grid.SetCell(1 + (r + round) % 6, r, round % 2 ? "Урал" : "1:1");
        }
    }
    // Only after the join may the picture taken by the thread be read here.
    reader.join();
    EXPECT_EQ(seen, before);
    // The last round is 19, an odd one, and 1 + 19 % 6 is column 2 for row 0.
    EXPECT_EQ(grid.Cell(1 + (0 + 19) % 6, 0), "Урал");
}

TEST(StringGrid, ReportsEachChangeAfterTheGridShowsIt) {
    StringGrid grid(Measure7);
    RecordingObserver observer(grid);
    grid.SetObserver(&observer);
    grid.SetCell(1, 1, "ab");
    grid.SetCell(9, 1, "outside");
    grid.SetRowCount(1);
    grid.SetColCount(3);
    grid.SetCell(0, 0, "abc");
    grid.FitColumns();
    grid.FitColumns();
    grid.ClearRowFrom(0, 0);
    // The write to column 9 reports nothing. Dropping row 1 brings a counts event alone, with no
    // event for the lost "ab". The second fit changes no width and is silent, and clearing row 0
    // reports just the cell that held a text.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"cell 1,1=ab", "counts 5x1 fixed 0",
                                                         "counts 3x1 fixed 0", "cell 0,0=abc", "width 0=26",
                                                         "width 1=5", "width 2=5", "cell 0,0="}));
}

// The end of an inner scope reports nothing while an outer one is open. Changed counts come first
// as a single event, columns before rows, then "everything" stands for the cell and width changes.
// A scope without a count change gives "everything" alone.
TEST(StringGrid, UpdateScopeReportsOnceWhenTheOutermostScopeEnds) {
    StringGrid grid(Measure7);
    RecordingObserver observer(grid);
    grid.SetObserver(&observer);
    {
        StringGrid::UpdateScope outer(grid);
        {
            StringGrid::UpdateScope inner(grid);
            grid.SetRowCount(3);
            grid.SetCell(0, 0, "x");
        }
        grid.FitColumns();
        EXPECT_TRUE(observer.events.empty());
    }
    EXPECT_EQ(observer.events, (std::vector<std::string>{"counts 5x3 fixed 1", "everything"}));

    observer.events.clear();
    {
        StringGrid::UpdateScope scope(grid);
        grid.SetCell(1, 1, "y");
    }
    EXPECT_EQ(observer.events, (std::vector<std::string>{"everything"}));
}

} // namespace
} // namespace korvalen
