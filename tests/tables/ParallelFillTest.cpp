// The team rows built on several threads give exactly the grid one thread gives, and a failure or a
// stop on any thread leaves the grid as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/Tournament.h"
#include "files/TableFile.h"
#include "grid/StringGrid.h"
#include "model/GameHistory.h"
#include "model/Progress.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/Standings.h"

namespace korvalen {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Depends on every byte, so that a text measured for the wrong cell shows; safe on any thread.
int MeasureBytes(std::string_view text) {
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return static_cast<int>(hash % 23) + 3 * static_cast<int>(text.size());
}

// Everything a view can show, the cells as the grid holds them: a big table stays cheap to compare.
struct Sparse {
    int rowCount = 0;
    int colCount = 0;
    int fixedRows = 0;
    std::vector<int> widths;
    std::vector<std::vector<std::pair<int, std::string>>> rows;
    friend bool operator==(const Sparse&, const Sparse&) = default;
};

Sparse SparseOf(const StringGrid& grid) {
    Sparse s{grid.RowCount(), grid.ColCount(), grid.FixedRows(), {}, {}};
    for (int c = 0; c < grid.ColCount(); ++c) {
        s.widths.push_back(grid.ColWidth(c));
    }
    for (int r = 0; r < grid.RowCount(); ++r) {
        auto& row = s.rows.emplace_back();
        grid.ForEachCellInRow(
            r, [&row](int col, std::string_view text) { row.emplace_back(col, std::string(text)); });
    }
    return s;
}

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    int Below(int n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t state_;
};

// `n` teams whose histories hold the hard cases: names borne by two teams, games against the team
// itself, a later entry for an opponent already met, opponents no team is named, long names kept
// out of the cells' inline room, and ties on points.
TeamStore HardStore(int n, std::uint64_t seed = 1) {
    Random random(seed);
    std::vector<kom> teams;
    for (int i = 0; i < n; ++i) {
        const std::string name =
            i % 7 == 6 ? teams[static_cast<std::size_t>(i - 3)].nazv
                       : "Team " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 5), 'x');
        teams.push_back(NewTeam(name, i + 1));
    }
    for (int i = 0; i < n; ++i) {
        kom& team = teams[static_cast<std::size_t>(i)];
        const int games = random.Below(12);
        for (int g = 0; g < games; ++g) {
            const int kind = random.Below(10);
            const std::string opponent = kind == 0   ? team.nazv
                                         : kind == 1 ? "Nobody " + std::to_string(g)
                                                     : teams[static_cast<std::size_t>(random.Below(n))].nazv;
            const std::string score =
                " " + std::to_string(random.Below(10)) + ":" + std::to_string(random.Below(10)) + " ";
            team.igry = AppendGameEntry(team.igry, opponent, score);
            if (kind == 2 && g > 0) {
                // The same opponent again: the later score must win.
                team.igry = AppendGameEntry(team.igry, opponent, "12:03");
            }
        }
        team.zab = std::to_string(random.Below(40));
        team.prop = std::to_string(random.Below(40));
        team.ochki = std::to_string(random.Below(8));
    }
    TeamStore store;
    store.ReplaceTeams(std::move(teams));
    return store;
}

Sparse CrossTableOf(const TeamStore& store, int workers) {
    StringGrid grid(MeasureBytes);
    ResetTable(grid);
    RebuildCrossTable(store, grid, NameIndex(store.Teams.data(), store.TeamCount), {}, workers);
    grid.FitColumns();
    return SparseOf(grid);
}

constexpr int Sizes[] = {0, 1, 2, 7, 64, 1000};
constexpr int WorkerCounts[] = {2, 3, 8, 16};

TEST(ParallelFill, TheCrossTableIsTheOneThreadsTable) {
    for (const int n : Sizes) {
        const TeamStore store = HardStore(n, static_cast<std::uint64_t>(n) + 1);
        const Sparse serial = CrossTableOf(store, 1);
        for (const int workers : WorkerCounts) {
            SCOPED_TRACE(std::to_string(n) + " teams, " + std::to_string(workers) + " workers");
            EXPECT_EQ(CrossTableOf(store, workers), serial);
        }
    }
}

// The widths each column counted must match too, not only the widest: dropping the rows that hold
// the widest texts and fitting again shows the next widest of every column.
TEST(ParallelFill, TheColumnsCountTheSameWidthsAsOneThreads) {
    const TeamStore store = HardStore(1000, 7);
    // Widths of any size are counted alike: names (of column 1 only) far wider than a screen, and
    // scores below zero.
    const StringGrid::MeasureFn measures[] = {
        MeasureBytes, [](std::string_view text) {
            const int bytes = MeasureBytes(text);
            return text.size() > 8 ? (1 << 26) + bytes : bytes % 4 == 0 ? -bytes : bytes;
        }};
    for (const StringGrid::MeasureFn& measure : measures) {
        const auto shrunk = [&store, &measure](int workers) {
            StringGrid grid(measure);
            ResetTable(grid);
            RebuildCrossTable(store, grid, NameIndex(store.Teams.data(), store.TeamCount), {}, workers);
            grid.FitColumns();
            for (int r = 1; r < grid.RowCount(); r += 3) {
                grid.ClearRowFrom(r, 1);
            }
            grid.SetRowCount(400);
            grid.FitColumns();
            return SparseOf(grid);
        };
        const Sparse serial = shrunk(1);
        for (const int workers : WorkerCounts) {
            SCOPED_TRACE(workers);
            EXPECT_EQ(shrunk(workers), serial);
        }
    }
}

TEST(ParallelFill, TheStandingsAreTheOneThreadsStandings) {
    const TeamStore before = HardStore(300, 99);
    for (const int n : Sizes) {
        const TeamStore store = HardStore(n, static_cast<std::uint64_t>(n) + 5);
        // Over the standings of another table, as a second standings would be.
        const auto standings = [&](int workers) {
            StringGrid SG2(MeasureBytes);
            ShowStandings(before, SG2, {}, workers);
            ShowStandings(store, SG2, {}, workers);
            return SparseOf(SG2);
        };
        const Sparse serial = standings(1);
        for (const int workers : WorkerCounts) {
            SCOPED_TRACE(std::to_string(n) + " teams, " + std::to_string(workers) + " workers");
            EXPECT_EQ(standings(workers), serial);
        }
    }
}

// Rows that already hold text are replaced, their widths taken out of their columns: each fill
// writes shorter texts than the one before, so a width left counted would keep a column too wide.
TEST(ParallelFill, FillingRowsOverTextReplacesItAsOneThreadDoes) {
    const auto filled = [](int workers) {
        StringGrid grid(MeasureBytes);
        grid.SetRowCount(500);
        grid.SetColCount(40);
        const auto pattern = [](int shift, int longest) {
            return [shift, longest](int row, StringGrid::RowWriter& writer) {
                for (int c = (row + shift) % 3; c < 40; c += 1 + (row * shift) % 5) {
                    const auto length = static_cast<std::size_t>(1 + (row + c + shift) % longest);
                    writer.Add(c, std::string(length, static_cast<char>('a' + c % 26)));
                }
            };
        };
        std::vector<Sparse> steps;
        grid.FillRows(0, 500, pattern(1, 20), workers);
        grid.FitColumns();
        steps.push_back(SparseOf(grid));
        grid.FillRows(0, 500, pattern(2, 4), workers);
        grid.FitColumns();
        steps.push_back(SparseOf(grid));
        grid.FillRows(100, 300, pattern(3, 9), workers);
        grid.FitColumns();
        steps.push_back(SparseOf(grid));
        grid.SetRowCount(250);
        grid.FitColumns();
        steps.push_back(SparseOf(grid));
        return steps;
    };
    const std::vector<Sparse> serial = filled(1);
    EXPECT_NE(serial[0].widths, serial[1].widths);
    for (const int workers : WorkerCounts) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(filled(workers), serial);
    }
}

TEST(ParallelFill, CellsOutOfColumnOrderAreRefusedAndChangeNothing) {
    for (const int workers : {1, 4}) {
        StringGrid grid(MeasureBytes);
        grid.SetRowCount(100);
        grid.SetColCount(6);
        grid.FillRows(
            0, 100, [](int row, StringGrid::RowWriter& writer) { writer.Add(row % 6, "x"); }, workers);
        const Sparse before = SparseOf(grid);
        EXPECT_THROW(grid.FillRows(
                         0, 100,
                         [](int row, StringGrid::RowWriter& writer) {
                             writer.Add(3, "a");
                             writer.Add(row == 77 ? 3 : 4, "b");
                         },
                         workers),
                     std::logic_error);
        EXPECT_EQ(SparseOf(grid), before);
    }
}

// A measure that refuses one team's name, as a font could fail on one text.
struct RefusingMeasure {
    std::string refused;
    int operator()(std::string_view text) const {
        if (text == refused) {
            throw std::runtime_error("refused");
        }
        return MeasureBytes(text);
    }
};

TEST(ParallelFill, AMeasureThrowingOnOneThreadLeavesTheStandingsAsTheyWere) {
    // Holds neither text refused below.
    const TeamStore first = testing::StoreOf({"Альфа", "Бета", "Гамма"});
    const TeamStore store = HardStore(1000, 4);
    StringGrid fresh(MeasureBytes);
    ShowStandings(store, fresh, {}, 1);
    const Sparse expected = SparseOf(fresh);
    // A name, refused before the row's scores, and a score, refused among them.
    for (const std::string& refused : {store.Teams[700].nazv, std::string("12:03")}) {
        for (const int workers : {1, 4, 16}) {
            SCOPED_TRACE(refused + ", " + std::to_string(workers) + " workers");
            StringGrid SG2(MeasureBytes);
            ShowStandings(first, SG2, {}, workers);
            const Sparse before = SparseOf(SG2);
            SG2.SetMeasure(RefusingMeasure{refused});
            EXPECT_THROW(ShowStandings(store, SG2, {}, workers), std::runtime_error);
            EXPECT_EQ(SparseOf(SG2), before);
            // Nothing is left half counted, in the grid or in the threads: a later fit gives the
            // first table's widths, and the standings done again are the right ones.
            SG2.SetMeasure(MeasureBytes);
            SG2.FitColumns();
            EXPECT_EQ(SparseOf(SG2), before);
            ShowStandings(store, SG2, {}, workers);
            EXPECT_EQ(SparseOf(SG2), expected);
        }
    }
}

// Stops at checkpoint `stopAt` (from 0) of those that report at least `from`, and keeps every value
// reported.
class StopAt : public Progress {
public:
    explicit StopAt(int stopAt, std::uint64_t from = 0) : stopAt_(stopAt), from_(from) {}
    bool Step(std::uint64_t done) override {
        values.push_back(done);
        return done < from_ || counted_++ != stopAt_;
    }
    std::vector<std::uint64_t> values;

private:
    int stopAt_;
    std::uint64_t from_;
    int counted_ = 0;
};

TEST(ParallelFill, StandingsStoppedPartWayOnManyThreadsAreAsTheyWere) {
    const TeamStore first = HardStore(200, 3);
    const TeamStore store = HardStore(1000, 4);
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        StringGrid SG2(MeasureBytes);
        ShowStandings(first, SG2, {}, workers);
        const Sparse before = SparseOf(SG2);
        // The calling thread may be the last to get a piece of the rows, so only its first
        // checkpoint is sure to come before the end.
        StopAt progress(workers == 1 ? 3 : 0);
        EXPECT_THROW(ShowStandings(store, SG2, ProgressStage(&progress, 0, Progress::Scale), workers),
                     Cancelled);
        EXPECT_EQ(SparseOf(SG2), before);
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        if (workers == 1) {
            EXPECT_EQ(progress.values, (std::vector<std::uint64_t>{1, 2, 3, 4}));
        }
    }
}

// Through the document, at a size that takes several threads where the machine has the cores:
// a measure failing and a stop part way leave the teams and SG as they were.
// What Open shows, its rows built from the file's bytes while the records are parsed, is what
// reading the file into records and rebuilding from them on one thread gives: for tables written by
// the program and for hand-edited lines (CRs to drop, byte 26, missing and extra fields, unknown
// and repeated names, no last line end, the file ended early), opened over a bigger table too.
TEST(ParallelFill, AnOpenedTableIsWhatReadingTheFileThenRebuildingGives) {
    TempDir dir;
    std::vector<std::string> files;
    for (const int n : {0, 1, 7, 1000, 3000}) {
        files.push_back(dir.File("hard" + std::to_string(n) + ".txt"));
        WriteTableFile(HardStore(n, static_cast<std::uint64_t>(n) + 7), files.back());
    }
    std::string edited;
    for (int copy = 0; copy < 40; ++copy) {
        edited += "1|A|\\B! 2:0 \\\\Nobody! 1:1 \\|2|0|3|\r\n"
                  "2|B\rX|\\A!\r 0:2 \\|0|2|0|\r\n"
                  "3|C\r\n"
                  "4|A|\r\n"
                  "5|E|\\A! 4:4 \\\\A! 5:0 \\|1|1|1|extra|more\r\n"
                  "6|F|\\BX! 1:1 \\|1|1|1|\x1Arest|\r\n";
    }
    files.push_back(dir.File("edited.txt"));
    WriteBytes(files.back(), edited + "7|G|\\F! 3:3 \\|3|3|1|");
    files.push_back(dir.File("ended.txt"));
    WriteBytes(files.back(), edited + "\x1A" + "8|H||0|0|0|\r\n");

    for (const std::string& file : files) {
        TeamStore expectedStore;
        ReadTableFile(expectedStore, file);
        StringGrid expectedGrid(MeasureBytes);
        ResetTable(expectedGrid);
        RebuildCrossTable(expectedStore, expectedGrid,
                          NameIndex(expectedStore.Teams.data(), expectedStore.TeamCount), {}, 1);
        expectedGrid.FitColumns();
        const Sparse expected = SparseOf(expectedGrid);
        const int n = expectedStore.TeamCount;
        for (const int workers : {1, 3, 16}) {
            for (const bool overBigger : {false, true}) {
                SCOPED_TRACE(file + ", " + std::to_string(workers) + " workers" +
                             (overBigger ? ", over 3000" : ""));
                TeamStore store;
                StringGrid SG(MeasureBytes);
                ResetTable(SG);
                if (overBigger) {
                    OpenTable(store, SG, files[4], nullptr, workers);
                }
                const NameIndex index = OpenTable(store, SG, file, nullptr, workers);
                EXPECT_EQ(SparseOf(SG), expected);
                ASSERT_EQ(store.TeamCount, n);
                EXPECT_TRUE(
                    std::equal(store.Teams.begin(), store.Teams.begin() + n, expectedStore.Teams.begin()));
                EXPECT_EQ(index.Count(), n);
                if (n > 0) {
                    EXPECT_EQ(index.Last(store.Teams[0].nazv),
                              NameIndex(store.Teams.data(), n).Last(store.Teams[0].nazv));
                }
            }
        }
    }
}

TEST(ParallelFill, AnOpenThatFailsOrStopsOnManyThreadsChangesNothing) {
    TempDir dir;
    const std::string file = dir.File("big.txt");
    WriteTableFile(HardStore(3000, 11), file);
    const TeamStore small = HardStore(5, 12);
    const std::string smallFile = dir.File("small.txt");
    WriteTableFile(small, smallFile);

    TeamStore store;
    StringGrid SG(MeasureBytes);
    ResetTable(SG);
    OpenTable(store, SG, smallFile);
    const Sparse before = SparseOf(SG);
    const std::vector<kom> teams(store.Teams.begin(), store.Teams.begin() + store.TeamCount);

    StopAt progress(0, 301); // the first checkpoint of the rebuild
    EXPECT_THROW(OpenTable(store, SG, file, &progress), Cancelled);
    EXPECT_EQ(SparseOf(SG), before);
    ASSERT_EQ(store.TeamCount, 5);
    EXPECT_TRUE(std::equal(teams.begin(), teams.end(), store.Teams.begin()));

    TeamStore big;
    ReadTableFile(big, file);
    SG.SetMeasure(RefusingMeasure{big.Teams[2500].nazv});
    EXPECT_THROW(OpenTable(store, SG, file), std::runtime_error);
    SG.SetMeasure(MeasureBytes);
    SG.FitColumns();
    EXPECT_EQ(SparseOf(SG), before);
    EXPECT_EQ(store.TeamCount, 5);
}

} // namespace
} // namespace korvalen
