// The view model over a StringGrid: consistent with Qt's model rules through every kind of change,
// the fixed row as header, and column widths reaching the view.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "support/UiTestSupport.h"
#include "tables/CrossTable.h"
#include "ui/application/UiLook.h"
#include "ui/widgets/GridTableModel.h"
#include "ui/widgets/GridView.h"

using namespace korvalen;
using namespace korvalen::testing;

class GridModelTest : public QObject {
    Q_OBJECT
private slots:
    void StaysConsistentThroughChanges();
    void FixedRowIsTheHeader();
    void WithoutFixedRowEveryRowIsShownAndHeaderHidden();
    void WidthsFollowTheGrid();
    void ABatchOfColumnsIsLaidOutAndScrolledAsItsWidths();
    void ABatchSetsEveryWidthWhateverHappenedToTheHeader_data();
    void ABatchSetsEveryWidthWhateverHappenedToTheHeader();
    void CellsAreSelectableNotEditable();
    void MeasureUsesTheViewFont();
    void NumbersMeasureAsTheFontShapesThem();
    void ASelectedCellIsDrawnInTheColoursOfTheViewsState();
};

void GridModelTest::StaysConsistentThroughChanges() {
    StringGrid grid;
    ResetTable(grid);
    GridTableModel model(grid);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.SetRowCount(8);
    grid.SetColCount(10);
    grid.SetCell(3, 4, "x");
    grid.SetRowCount(3);
    grid.SetColCount(2);
    {
        StringGrid::UpdateScope batch(grid);
        grid.SetRowCount(50);
        grid.SetColCount(60);
        for (int i = 1; i < 50; ++i) {
            grid.SetCell(i % 60, i, "y");
        }
    }
    QCOMPARE(model.rowCount(), 49);
    QCOMPARE(model.columnCount(), 60);
    QCOMPARE(model.data(model.index(9, 10)).toString(), QStringLiteral("y"));
    grid.SetRowCount(1); // drops the fixed row
    QCOMPARE(model.rowCount(), 1);
    ResetTable(grid);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 4);
}

void GridModelTest::FixedRowIsTheHeader() {
    StringGrid grid;
    ResetTable(grid);
    GridTableModel model(grid);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    grid.SetCell(1, 0, Cp("Команда!"));
    grid.SetCell(2, 1, "5");
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Команда!"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("5"));
    QCOMPARE(header.count(), 1);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).value<QModelIndex>(), model.index(0, 2));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void GridModelTest::WithoutFixedRowEveryRowIsShownAndHeaderHidden() {
    StringGrid grid;
    ResetTable(grid);
    GridView view(grid, QFont());
    grid.SetRowCount(1); // as the standings of an empty store leave SG2
    QVERIFY(view.horizontalHeader()->isHidden());
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.model()->data(view.model()->index(0, 0)).toString(), QStringLiteral("№"));
    grid.SetRowCount(3);
    QCOMPARE(view.model()->rowCount(), 3);
    ResetTable(grid);
    QVERIFY(!view.horizontalHeader()->isHidden());
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("№"));
}

void GridModelTest::WidthsFollowTheGrid() {
    StringGrid grid;
    ResetTable(grid);
    GridView view(grid, QFont());
    grid.SetColWidth(2, 17);
    QCOMPARE(view.columnWidth(2), 17);
    grid.SetColCount(6);
    QCOMPARE(view.columnWidth(5), 64);
    grid.SetCell(5, 1, "wide text here");
    grid.FitColumns();
    QCOMPARE(view.columnWidth(5), grid.ColWidth(5));
    QVERIFY(grid.ColWidth(5) > 5);
    QCOMPARE(view.columnWidth(4), 5);
    QCOMPARE(view.rowHeight(0), 24);
}

void GridModelTest::ABatchOfColumnsIsLaidOutAndScrolledAsItsWidths() {
    StringGrid grid;
    ResetTable(grid);
    GridView view(grid, WindowFont(16));
    view.setGeometry(0, 0, 529, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto fill = [&](int cols, int rows, int longest) {
        // As an Open or the standings fill a grid: one batch of new counts, texts and widths.
        StringGrid::UpdateScope batch(grid);
        grid.SetRowCount(rows);
        grid.SetColCount(cols);
        for (int c = 0; c < cols; ++c) {
            grid.SetCell(c, 1 + c % (rows - 1), std::string(1 + c % longest, 'w'));
        }
        grid.FitColumns();
    };
    const auto check = [&] {
        QApplication::processEvents();
        const QHeaderView* header = view.horizontalHeader();
        const int cols = grid.ColCount();
        int position = 0;
        for (int c = 0; c < cols; ++c) {
            QCOMPARE(header->sectionSize(c), grid.ColWidth(c));
            QCOMPARE(header->sectionPosition(c), position);
            position += grid.ColWidth(c);
        }
        QCOMPARE(header->length(), position);
        // Scrolled to the end, the last column ends at the viewport's right edge and the last row
        // shows whole; the header row scrolls with the cells.
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCOMPARE(view.columnViewportPosition(cols - 1) + view.columnWidth(cols - 1),
                 view.viewport()->width());
        QCOMPARE(header->offset(), view.horizontalScrollBar()->value());
        const int lastRow = view.model()->rowCount() - 1;
        QVERIFY(view.rowViewportPosition(lastRow) >= 0);
        QVERIFY(view.rowViewportPosition(lastRow) + view.rowHeight(lastRow) <= view.viewport()->height());
        QVERIFY(view.rowViewportPosition(lastRow) + 2 * view.rowHeight(lastRow) > view.viewport()->height());
    };
    fill(400, 300, 13);
    check();
    // Narrower columns while scrolled to the end, then fewer of them.
    fill(400, 300, 3);
    check();
    fill(60, 40, 20);
    check();
    // A width changed alone afterwards, as a recorded game's fit does, is announced as before.
    QSignalSpy resized(view.horizontalHeader(), &QHeaderView::sectionResized);
    grid.SetColWidth(7, 99);
    QCOMPARE(resized.count(), 1);
    QCOMPARE(view.columnWidth(7), 99);
}

void GridModelTest::ABatchSetsEveryWidthWhateverHappenedToTheHeader_data() {
    // What may change the header's sections between two batches, besides the batches themselves.
    QTest::addColumn<int>("change");
    QTest::newRow("a section dragged wider") << 0;
    QTest::newRow("a width set on the view") << 1;
    QTest::newRow("the header row taken away and back") << 2;
    QTest::newRow("columns dropped and added again alone") << 3;
    QTest::newRow("a single fit between batches") << 4;
}

void GridModelTest::ABatchSetsEveryWidthWhateverHappenedToTheHeader() {
    QFETCH(int, change);
    StringGrid grid;
    ResetTable(grid);
    GridView view(grid, WindowFont(16));
    const auto fill = [&](int longest) {
        StringGrid::UpdateScope batch(grid);
        grid.SetRowCount(12);
        grid.SetColCount(40);
        for (int c = 0; c < 40; ++c) {
            grid.SetCell(c, 1 + c % 11, std::string(1 + (c * 7) % longest, 'w'));
        }
        grid.FitColumns();
    };
    fill(9);
    QHeaderView* header = view.horizontalHeader();
    switch (change) {
    case 0:
        header->resizeSection(3, header->sectionSize(3) + 40);
        break;
    case 1:
        view.setColumnWidth(5, 3);
        break;
    case 2:
        grid.SetFixedRows(0);
        grid.SetFixedRows(1);
        break;
    case 3:
        grid.SetColCount(10);
        grid.SetColCount(40);
        break;
    case 4:
        grid.SetCell(6, 2, std::string(30, 'w'));
        grid.FitColumns();
        break;
    }
    // The same texts again: the grid's widths are as they were before the change, or as it left them.
    fill(9);
    QCOMPARE(header->count(), grid.ColCount());
    int length = 0;
    for (int c = 0; c < grid.ColCount(); ++c) {
        QCOMPARE(header->sectionSize(c), grid.ColWidth(c));
        length += grid.ColWidth(c);
    }
    QCOMPARE(header->length(), length);
}

void GridModelTest::CellsAreSelectableNotEditable() {
    StringGrid grid;
    ResetTable(grid);
    GridTableModel model(grid);
    const Qt::ItemFlags flags = model.flags(model.index(0, 1));
    QVERIFY(flags & Qt::ItemIsSelectable);
    QVERIFY(!(flags & Qt::ItemIsEditable));
}

void GridModelTest::MeasureUsesTheViewFont() {
    StringGrid grid;
    QFont big;
    big.setPixelSize(40);
    GridView view(grid, big);
    const std::string text = Cp("Зенит");
    QCOMPARE(grid.TextWidth(text), QFontMetrics(big).horizontalAdvance(QStringLiteral("Зенит")));
}

void GridModelTest::NumbersMeasureAsTheFontShapesThem() {
    // Numbers, scores and goals may be measured by adding up their characters; whatever the font,
    // the width must be the one the font gives the whole text.
    const char* texts[] = {"1",       "11", "6001", " 3:1 ", "12:03", "0:0",
                           "117:245", "-5", "+7",   "1 : 2", "1a:2"};
    for (const int pixels : {13, 16, 40}) {
        QFont mono(QStringLiteral("monospace"));
        mono.setPixelSize(pixels);
        for (const QFont& font : {WindowFont(pixels), mono}) {
            const StringGrid::MeasureFn measure = GridView::FontMeasure(font);
            const QFontMetrics metrics(font);
            for (const char* text : texts) {
                QCOMPARE(measure(text), metrics.horizontalAdvance(QString::fromLatin1(text)));
            }
        }
    }
}

// Windows draws the selection of a window that is not active in the face colour, with the text
// colour on it; white text there, the active selection's, could not be read.
void GridModelTest::ASelectedCellIsDrawnInTheColoursOfTheViewsState() {
    StringGrid grid;
    ResetTable(grid);
    grid.SetCell(1, 1, "WWWWWWWW");
    QFont font = WindowFont(16);
    font.setBold(true);
    GridView view(grid, font);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, Qt::blue);
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(240, 240, 240));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::red);
    view.setPalette(palette);
    view.resize(400, 200);
    view.setCurrentIndex(view.model()->index(0, 1));
    QVERIFY(view.selectionModel()->isSelected(view.model()->index(0, 1)));
    QVERIFY(!view.isActiveWindow());

    const QImage shot = view.viewport()->grab(view.visualRect(view.model()->index(0, 1))).toImage();
    int red = 0;
    int white = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            white += c.red() > 250 && c.green() > 250 && c.blue() > 250;
        }
    }
    QVERIFY2(red > 20, qPrintable(QStringLiteral("%1 pixels of the inactive selection's text").arg(red)));
    QCOMPARE(white, 0);
}

KORVALEN_UI_TEST_MAIN(GridModelTest)
#include "tst_gridmodel.moc"
