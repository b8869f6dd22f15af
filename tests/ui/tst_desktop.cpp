// At home on the desktop: the program's icon on its windows.

#include <QApplication>
#include <QImage>
#include <QTest>

#include "support/UiTestSupport.h"
#include "ui/AppIcon.h"

using namespace korvalen;
using namespace korvalen::testing;

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void IconIsDrawnFromThePicture();
    void EveryWindowShowsTheIcon();
};

void DesktopTest::IconIsDrawnFromThePicture() {
    const QIcon icon = AppIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    const QImage image = icon.pixmap(64, 64).toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    // Outside the grid, the picture is transparent.
    QCOMPARE(qAlpha(image.pixel(1, 62)), 0);
    // The shaded top-left cell of the grid, and the dark patch in the middle of the ball.
    QCOMPARE(QColor(image.pixel(10, 9)), QColor(0x4c, 0x9a, 0x4f));
    QVERIFY(qGray(image.pixel(41, 41)) < 40);
    // The white of the ball between its patches.
    QVERIFY(qGray(image.pixel(30, 36)) > 220);
}

void DesktopTest::EveryWindowShowsTheIcon() {
    Windows windows;
    const QImage expected = AppIcon().pixmap(32, 32).toImage();
    QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage(), expected);
    QCOMPARE(windows.f1().windowIcon().pixmap(32, 32).toImage(), expected);
    QCOMPARE(windows.f2().windowIcon().pixmap(32, 32).toImage(), expected);
}

KORVALEN_UI_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
