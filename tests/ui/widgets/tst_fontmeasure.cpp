// The window fonts' measure gives every thread the width the window's own metrics give, so that
// the rows of a big table can be measured on several threads at once.

#include <QFontMetrics>
#include <QTest>

#include <atomic>
#include <string>
#include <vector>

#include "grid/StringGrid.h"
#include "grid/Workers.h"
#include "model/Cp1251.h"
#include "model/GameHistory.h"
#include "support/UiTestSupport.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "ui/application/UiLook.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/GridView.h"

using namespace korvalen;

namespace {

// Texts to measure: numbers and scores, Latin pairs, one very long line, and Cyrillic names turned
// into Windows-1251 bytes, 18 in all.
std::vector<std::string> Texts() {
    std::vector<std::string> texts = {
        "1", "6001", " 3:1", "12:03", "117:245", "-5", "+7", "1 : 2", "AV", "To", std::string(3000, 'W')};
    for (const char* utf8 :
         {"Спартак", "Динамо Киев", "«Торпедо» — Москва", "Крылья Советов", "ЦСКА", "М", "О"}) {
        texts.push_back(Win1251(utf8));
    }
    return texts;
}

} // namespace

class FontMeasureTest : public QObject {
    Q_OBJECT

private slots:
    void everyThreadMeasuresWhatTheWindowMeasures() {
        const std::vector<std::string> texts = Texts();
        for (const int pixels : {13, 16}) {
            const QFont font = WindowFont(pixels);
            const QFontMetrics metrics(font);
            // Filled on this thread before the others start; from then on the threads only read
            // it.
            std::vector<int> expected;
            for (const std::string& text : texts) {
                expected.push_back(metrics.horizontalAdvance(ToShownQString(text)));
            }
            const StringGrid::MeasureFn measure = GridView::FontMeasure(font);
            std::atomic<int> wrong{0};
            // The program's threads that measure text are kept for the whole process; so are these.
            std::vector<KeptThreadJob> threads;
            for (int t = 0; t < 8; ++t) {
                threads.push_back(RunOnKeptThread([&, t] {
                    for (int round = 0; round < 20; ++round) {
                        for (std::size_t i = 0; i < texts.size(); ++i) {
                            // Each thread starts at a different text, so the threads measure
                            // different texts at the same moment. With 18 texts, thread 7 at i =
                            // 12 takes (12 + 7) % 18 = 1.
                            const std::size_t k = (i + static_cast<std::size_t>(t)) % texts.size();
                            // Adds 1 for a wrong width and 0 for a right one. A QCOMPARE here
                            // would on failure return from the lambda only, not from the test.
                            wrong += measure(texts[k]) != expected[k];
                        }
                    }
                }));
            }
            // This thread measures too, while the others may still be running.
            for (std::size_t i = 0; i < texts.size(); ++i) {
                wrong += measure(texts[i]) != expected[i];
            }
            // The jobs hold texts, measure, expected and wrong by reference, so they must end
            // before the count is read and before these go out of scope.
            for (KeptThreadJob& thread : threads) {
                thread.Join();
            }
            QCOMPARE(wrong.load(), 0);
            // The window's font still measures as before.
            QCOMPARE(QFontMetrics(font).horizontalAdvance(ToShownQString(texts.back())), expected.back());
        }
    }

    void aCrossTableBuiltOnManyThreadsInTheRealFontIsTheOneThreadsTable() {
        std::vector<kom> teams;
        for (int i = 0; i < 600; ++i) {
            // 37 and 1000 share no factor, so the 600 numbers all differ, yet they are not in
            // order: i = 27 gives 999 and i = 28 gives 36.
            teams.push_back(NewTeam(Win1251("Команда ") + std::to_string(i * 37 % 1000), i + 1));
        }
        for (int i = 0; i < 600; ++i) {
            for (int g = 1; g <= 5; ++g) {
                // The opponent's index stays within 0 to 599: i = 599, g = 5 gives 4258 % 600 =
                // 58. It is never the team itself, since 6 * i + 13 * g would have to be a
                // multiple of 600, and so of 6, which no g from 1 to 5 allows.
                teams[i].igry = AppendGameEntry(teams[i].igry, teams[(i * 7 + g * 13) % 600].nazv,
                                                std::to_string(g) + ":" + std::to_string(i % 10));
            }
            // These totals are plain filler of one or two digits, not sums of the games above.
            teams[i].zab = std::to_string(i % 40);
            teams[i].prop = std::to_string(i % 13);
            teams[i].ochki = std::to_string(i % 17);
        }
        TeamStore store;
        store.ReplaceTeams(std::move(teams));
        // Builds the table in a fresh grid with the given number of workers and flattens it to
        // strings, the column widths first and then the cells. The store is the same for each
        // call, so only the worker count differs.
        const auto build = [&store](int workers) {
            StringGrid grid(GridView::FontMeasure(WindowFont(16)));
            ResetTable(grid);
            RebuildCrossTable(store, grid, NameIndex(store.Teams.data(), store.TeamCount), {}, workers);
            grid.FitColumns();
            std::vector<std::string> picture;
            for (int c = 0; c < grid.ColCount(); ++c) {
                picture.push_back(std::to_string(grid.ColWidth(c)));
            }
            for (int r = 0; r < grid.RowCount(); ++r) {
                grid.ForEachCellInRow(r, [&](int col, std::string_view text) {
                    // The column and row go in with the text, so a right text in a wrong cell also
                    // shows as a difference.
                    picture.push_back(std::to_string(col) + "," + std::to_string(r) + "=" +
                                      std::string(text));
                });
            }
            return picture;
        };
        const std::vector<std::string> serial = build(1);
        // More than 4200 entries are required, so two empty or nearly empty tables cannot pass as
        // equal.
        QVERIFY(serial.size() > 600 * 7);
        QCOMPARE(build(8), serial);
    }
};

KORVALEN_UI_TEST_MAIN(FontMeasureTest)
#include "tst_fontmeasure.moc"
