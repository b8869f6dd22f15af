// At home on the desktop: the program's icon on its windows, a table file dropped on the main
// window, and the submenu of recent tables.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSysInfo>
#include <QTest>
#include <QUrl>

#include <QElapsedTimer>
#include <QFontMetrics>

#include <filesystem>

#include "support/SpecialPaths.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/application/AppIcon.h"
#include "ui/desktop/RecentTables.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/ScoreEdit.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// One home game, North against South 2:1. South's history is empty, but its totals show the same
// game from the other side: 1 scored, 2 conceded, no points.
const char* const TwoTeamTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                                 "2|South||1|2|0|\r\n";

// What the events held after delivery, copied out because they end with DropOn. The defaults
// describe a drop that was not taken.
struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `urls` onto `target` and drops them there, as a file manager does, then lets the window
// act on the drop.
DropResult DropOn(QWidget* target, const QList<QUrl>& urls,
                  Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    // The events keep just a pointer to this object, so it must outlive both sends.
    QMimeData data;
    data.setUrls(urls);
    const QPointF at = QRectF(target->rect()).center();
    DropResult result;
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the handlers have run, so the accepted flag can be read on the next
    // line. The drop is sent even if the drag was refused, which lets a test look at the two
    // answers separately.
    QApplication::sendEvent(target, &enter);
    result.enterAccepted = enter.isAccepted();
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    result.dropAccepted = drop.isAccepted();
    result.action = drop.dropAction();
    // Runs the event loop for a short time, so work that the drop handler puts off until after its
    // return is done before the caller checks the result.
    QTest::qWait(20);
    return result;
}

// The texts come back as stored: an ampersand that the user sees once is "&&" here, which the
// expected lists must repeat.
QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text();
    }
    return texts;
}

} // namespace

// Drives real windows through synthetic drops, menu clicks and queued file dialog answers, then
// checks the tournament, the controls, the reported errors and the list of recent tables. The list
// lives in the user settings and so outlasts a pair of windows, which is why it is emptied before
// each test.
class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The list is cleared before
    // the windows are built, so their menu starts out empty.
    void init() {
        RecentTables::Clear();
        dirHolder_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
    }
    // The windows go first, while the files they may still refer to exist. Their end also writes a
    // pending list of recent tables.
    void cleanup() {
        windows_.reset();
        dirHolder_.reset();
    }

    void IconIsDrawnFromThePicture();
    void EveryWindowShowsTheIcon();

    void DroppedFileOpensAsOpenDoes_data();
    void DroppedFileOpensAsOpenDoes();
    void DropThatCannotBeOpenedIsRefused_data();
    void DropThatCannotBeOpenedIsRefused();
    void DroppedMissingFileIsReportedAsOpenReportsIt();
    void DragThatCanOnlyMoveIsNotTaken();

    void RecentSubmenuComesAfterTheTableItems();
    void RecentListsTablesOpenedOrSavedNewestFirst();
    void RecentKeepsTheLastEight();
    void ChosenRecentTableOpensAsOpenDoes();
    void MissingRecentTableIsRefusedAndRemoved();
    void RecentEntryThatIsNoFileIsSaidForWhatItIs_data();
    void RecentEntryThatIsNoFileIsSaidForWhatItIs();
    void RecentEntriesAreCheckedWhenReadAndLongOnesShortened();
    void TeamListFileNeverStaysInTheList();
    void FailedSaveIsNotRemembered();
    void RecentTablesAreKeptBetweenRuns();
    void RecentTableIsWrittenWhenTheProgramQuitsAtOnce();
    void RecentTableIsWrittenAMomentLaterOverAnotherRunsFiles();

private:
    // Follows windows_, so a reference kept from before a test replaces the windows is no longer
    // valid.
    TForm1& f1() { return windows_->f1(); }
    // With '/' between the folders, as Qt gives paths on every system.
    QString TablePath(const char* name) {
        // The file is really written, with two valid teams, so a test that wants a missing file
        // has to use dirHolder_->File() instead. FileSystemName turns the Qt path into the form
        // that file functions and the tournament's FileName() use, which matters for names that
        // are not ASCII.
        const QString path = QDir::fromNativeSeparators(QString::fromStdString(dirHolder_->File(name)));
        WriteBytes(FileSystemName(path), TwoTeamTable);
        return path;
    }
    void OpenWithDialog(const QString& path) {
        // The answer must be queued before the click, because the menu command asks for it while
        // it runs.
        FileDialog::TheSeam().QueueAnswer(path);
        ClickMenu(f1(), "N5");
        // A failed QCOMPARE marks the test as failed but returns only from this helper; the
        // calling test goes on.
        QCOMPARE(TakeErrors(), QStringList());
    }
    // Looked up anew at each call, so it stays right after the windows are rebuilt.
    QMenu* RecentMenu() { return Find<QMenu>(f1(), "Recent"); }
    // What the user's settings file holds, as the next run of the program reads it.
    static QStringList SettingsFile() {
        // Reads the stored value directly and past RecentTables, so a list that is remembered but
        // not yet written shows up as a difference.
        return QSettings(QStringLiteral("korvalen"), QStringLiteral("korvalen"))
            .value(QStringLiteral("RecentTables"))
            .toStringList();
    }

    // Members are destroyed in reverse order, so windows_ must stay declared after the folder it
    // works in.
    std::unique_ptr<TempDir> dirHolder_;
    std::unique_ptr<Windows> windows_;
};

void DesktopTest::IconIsDrawnFromThePicture() {
    const QIcon icon = AppIcon();
    QVERIFY(!icon.isNull());
    // The smallest and the largest size are asked for by name, as pixmap() alone would not show
    // that they are missing.
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    const QImage image = icon.pixmap(64, 64).toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    // Outside the grid, the picture is transparent.
    QCOMPARE(qAlpha(image.pixel(1, 62)), 0);
    // The shaded top-left cell of the grid, and the dark patch in the middle of the ball.
    QCOMPARE(QColor(image.pixel(10, 9)), QColor(0x4c, 0x9a, 0x4f));
    // The bounds on brightness leave room for smoothing, unlike the exact colour asked of the flat
    // cell above.
    QVERIFY(qGray(image.pixel(41, 41)) < 40);
    // The white of the ball between its patches.
    QVERIFY(qGray(image.pixel(30, 36)) > 220);
}

void DesktopTest::EveryWindowShowsTheIcon() {
    // QIcon has no comparison of its own, so the icons are compared as drawn pixels of one size.
    const QImage expected = AppIcon().pixmap(32, 32).toImage();
    QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage(), expected);
    // A window with no icon of its own reports the application's, so these lines hold either way.
    // They fail when a window sets a different one.
    QCOMPARE(f1().windowIcon().pixmap(32, 32).toImage(), expected);
    QCOMPARE(windows_->f2().windowIcon().pixmap(32, 32).toImage(), expected);
}

void DesktopTest::DroppedFileOpensAsOpenDoes_data() {
    QTest::addColumn<QString>("target");
    // The values are object names, looked up below with findChild.
    QTest::newRow("the window") << "Client";
    QTest::newRow("the cross table") << "SG";
    // A control that takes dropped text itself.
    QTest::newRow("the score edit") << "ME1";
}

void DesktopTest::DroppedFileOpensAsOpenDoes() {
    QFETCH(QString, target);
    QWidget* widget = f1().findChild<QWidget*>(target);
    QVERIFY(widget);
    // A scroll area receives drops on its viewport, not on the outer widget, so the events have to
    // go there.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(widget)) {
        widget = view->viewport();
    }
    // Without it a real drop never reaches the window's controls that take no drops themselves.
    QVERIFY(f1().acceptDrops());
    const QString path = TablePath("Кубок.txt");
    // The score field accepts text, so without the window stepping in, the file's address could
    // end up in it. Its text is compared again at the end.
    const QString scoreBefore = Find<ScoreEdit>(f1(), "ME1")->text();
    const DropResult result = DropOn(widget, {QUrl::fromLocalFile(path)});
    QVERIFY(result.enterAccepted);
    QVERIFY(result.dropAccepted);
    // The source offers both copy and move. Copy must be the answer, since a source told of a move
    // may delete its file.
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.FileName(), FileSystemName(path));
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    // Place, name, the empty cell of North against itself, the 2:1 against South, the goal totals
    // and three points.
    QCOMPARE(RowTexts(windows_->tournament.SG(), 1), (QStringList{"1", "North", "", "2:1", "2:1", "3"}));
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 2);
    QVERIFY(!windows_->tournament.IsModified());
    QCOMPARE(Find<ScoreEdit>(f1(), "ME1")->text(), scoreBefore);
    // A dropped table enters the recent list just like one opened by the menu.
    QCOMPARE(RecentTables::Files(), QStringList{path});
}

void DesktopTest::DropThatCannotBeOpenedIsRefused_data() {
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("message");
    // Both files are written as valid tables, so it is their number alone that causes the refusal.
    QTest::newRow("two files") << QStringList{"a.txt", "b.txt"}
                               << "Перетащите на окно один файл таблицы, а не несколько.";
    QTest::newRow("web address") << QStringList{"https://example.org/cup.txt"}
                                 << "Открыть можно только файл на этом компьютере, а не адрес из сети.";
    // "." stands for the test folder, whose path is not known until the test runs.
    QTest::newRow("folder") << QStringList{"."}
                            << "Это папка, а не файл таблицы. Перетащите на окно сам файл таблицы.";
}

void DesktopTest::DropThatCannotBeOpenedIsRefused() {
    QFETCH(QStringList, urls);
    QFETCH(QString, message);
    QList<QUrl> addresses;
    for (const QString& url : urls) {
        // A colon marks a ready address; the other names become files in the test folder, or the
        // folder itself.
        addresses << (url.contains(':') ? QUrl(url)
                                        : QUrl::fromLocalFile(
                                              url == "." ? QString::fromStdString(dirHolder_->Path().string())
                                                         : TablePath(qPrintable(url))));
    }
    const DropResult result = DropOn(Find<GridView>(f1(), "SG")->viewport(), addresses);
    // Refused means that nothing is opened. The drop event itself is accepted, and the message
    // then tells the user why.
    QVERIFY(result.dropAccepted);
    QCOMPARE(TakeErrors(), QStringList{message});
    // Nothing changed: no Open ran, so not even the game entry was enabled.
    QVERIFY(!Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(windows_->tournament.FileName(), std::string());
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    QCOMPARE(RecentTables::Files(), QStringList());
}

void DesktopTest::DroppedMissingFileIsReportedAsOpenReportsIt() {
    DropOn(Find<GridView>(f1(), "SG")->viewport(),
           {QUrl::fromLocalFile(QString::fromStdString(dirHolder_->File("gone.txt")))});
    // One local file is a proper drop, so it goes on to the ordinary Open, whose own message
    // appears here.
    QCOMPARE(TakeErrors(), QStringList{"File not found."});
    // Open enables the panel even when the file is missing. This is the visible difference from
    // the refusals above, where Open does not run.
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(RecentTables::Files(), QStringList());
}

void DesktopTest::DragThatCanOnlyMoveIsNotTaken() {
    const QString path = TablePath("cup.txt");
    const DropResult result =
        DropOn(Find<GridView>(f1(), "SG")->viewport(), {QUrl::fromLocalFile(path)}, Qt::MoveAction);
    // With copy not on offer, accepting could make the source remove the user's table. The drop is
    // therefore left alone, with no message and no change.
    QVERIFY(!result.dropAccepted);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    QVERIFY(QFileInfo::exists(path));
}

void DesktopTest::RecentSubmenuComesAfterTheTableItems() {
    QStringList names;
    // Object names are checked along with the texts, since other tests find and click these items
    // by name.
    for (QAction* action : Find<QAction>(f1(), "N1")->menu()->actions()) {
        names << action->objectName() + "=" + action->text();
        QVERIFY(!action->isSeparator());
    }
    QCOMPARE(names, (QStringList{"N10=Новая", "N5=Открыть", "N6=Сохранить", "N7=Сохранить как",
                                 "N13=Экспорт…", "N14=Печать…", "Recent=Последние"}));
    QCOMPARE(MenuTexts(RecentMenu()), QStringList{"Список пуст"});
    // An empty list still has one entry, a disabled notice that cannot be chosen.
    QVERIFY(!RecentMenu()->actions().first()->isEnabled());
}

void DesktopTest::RecentListsTablesOpenedOrSavedNewestFirst() {
    const QString a = TablePath("a.txt");
    // This path is not created here: Save As has to make the file.
    const QString b = QDir::fromNativeSeparators(QString::fromStdString(dirHolder_->File("b & c.txt")));
    OpenWithDialog(a);
    FileDialog::TheSeam().QueueAnswer(b);
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    // Saving under a new name counts as use, so b stands ahead of the table it was opened from.
    QCOMPARE(RecentTables::Files(), (QStringList{b, a}));
    // Save to the current name moves it to the front again.
    OpenWithDialog(a);
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(RecentTables::Files(), (QStringList{a, b}));
    // The ampersand is shown, not taken as a mnemonic.
    QCOMPARE(MenuTexts(RecentMenu()),
             (QStringList{QDir::toNativeSeparators(a), QDir::toNativeSeparators(b).replace("&", "&&")}));
}

void DesktopTest::RecentKeepsTheLastEight() {
    QStringList opened;
    for (int i = 0; i < 10; ++i) {
        // Prepending keeps the expected list newest first. After t0 to t9, the list should hold t9
        // down to t2, with t0 and t1 pushed out.
        opened.prepend(TablePath(qPrintable(QStringLiteral("t%1.txt").arg(i))));
        // Opens without the dialog, so no answers need to be queued.
        f1().OpenTableFile(opened.first());
    }
    QCOMPARE(RecentTables::Files(), opened.mid(0, RecentTables::MaxFiles));
    QCOMPARE(RecentMenu()->actions().size(), 8);
}

void DesktopTest::ChosenRecentTableOpensAsOpenDoes() {
    const QString a = TablePath("a.txt");
    OpenWithDialog(a);
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N10");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dirHolder_->File("new.txt")));
    ClickMenu(f1(), "N10");
    // New was run twice, first answered with no file name and then with new.txt. The team box is
    // empty now, so the two teams found below can come only from the recent table.
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 0);

    RecentMenu()->actions().first()->trigger();
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.FileName(), FileSystemName(a));
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->itemText(0), QStringLiteral("North"));
    // The second window must follow the reopened table too.
    QCOMPARE(List1(windows_->f2())->count(), 2);
    QVERIFY(!windows_->tournament.IsModified());
}

void DesktopTest::MissingRecentTableIsRefusedAndRemoved() {
    const QString a = TablePath("a.txt");
    const QString b = TablePath("b.txt");
    OpenWithDialog(a);
    OpenWithDialog(b);
    std::filesystem::remove(FileSystemName(a));
    // b was opened last and is at index 0, so the deleted table is at index 1.
    QAction* item = RecentMenu()->actions().at(1);
    // The item carries the path with forward slashes as its data; its text has the system's
    // separators and is for display.
    QCOMPARE(item->data().toString(), a);
    item->trigger();
    QCOMPARE(TakeErrors(),
             QStringList{"Файл «" + QDir::toNativeSeparators(a) +
                         "» не найден: он удалён, переименован или перенесён. Он убран из списка "
                         "последних таблиц."});
    // Choosing the missing entry removes that one alone.
    QCOMPARE(RecentTables::Files(), QStringList{b});
    QCOMPARE(MenuTexts(RecentMenu()), QStringList{QDir::toNativeSeparators(b)});
    // The table that was open stays open.
    QCOMPARE(windows_->tournament.FileName(), FileSystemName(b));
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
}

// Where a table was there is now a pipe, a folder, a device or a kernel file: the message says
// which, not that the file is missing.
void DesktopTest::RecentEntryThatIsNoFileIsSaidForWhatItIs_data() {
    QTest::addColumn<QString>("path"); // "fifo" and "folder" are made in the test folder
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "fifo"
                            << "именованный канал";
    QTest::newRow("a folder") << "folder"
                              << "папка";
    QTest::newRow("a device") << "/dev/null"
                              << "устройство";
    QTest::newRow("a kernel file") << "/proc/cpuinfo"
                                   << "служебный файл ядра";
}

void DesktopTest::RecentEntryThatIsNoFileIsSaidForWhatItIs() {
    QFETCH(QString, path);
    QFETCH(QString, kind);
    // Declared outside the branch, so the object behind the pipe lives until the end of the test.
    std::unique_ptr<SpecialPath> pipe;
    if (path == "fifo") {
        pipe = MakeSpecialPath(*dirHolder_, "fifo");
        if (!pipe) {
            // Some systems and file systems cannot make a named pipe, and then there is nothing to
            // test.
            QSKIP("no named pipes in this system's file system");
        }
        path = QDir::fromNativeSeparators(QString::fromStdString(pipe->Path()));
    } else if (path == "folder") {
        const std::string made = dirHolder_->File("folder");
        std::filesystem::create_directory(made);
        path = QDir::fromNativeSeparators(QString::fromStdString(made));
    } else if (path.startsWith(QStringLiteral("/proc/")) && QSysInfo::kernelType() != QStringLiteral("linux")) {
        QSKIP("the kernel's files in /proc are Linux's; elsewhere that name is an ordinary path");
    } else if (!QFileInfo::exists(path)) {
        QSKIP("no such file here");
    }
    const QString table = TablePath("table.txt");
    OpenWithDialog(table);
    // Puts the path at the head of the list directly, without opening it first.
    Find<RecentTables>(f1(), "RecentTables")->Remember(path);
    QAction* item = RecentMenu()->actions().first();
    QCOMPARE(item->data().toString(), path);
    QElapsedTimer timer;
    timer.start();
    item->trigger();
    // Opening a pipe that has no writer can block without end, so the kind of file must be found
    // out before any attempt to read it. The time limit catches a wait.
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(TakeErrors(), QStringList{"«" + QDir::toNativeSeparators(path) + "» нельзя открыть: это " +
                                       kind + ", а не файл таблицы. Имя убрано из списка последних таблиц."});
    // The bad entry goes, while the table opened before stays both listed and open.
    QCOMPARE(RecentTables::Files(), QStringList{table});
    QCOMPARE(windows_->tournament.FileName(), FileSystemName(table));
}

// A settings file edited by hand or damaged: entries that name no file the system could open are
// dropped as they are read, and a long one that could be a name is shown by its start and end.
void DesktopTest::RecentEntriesAreCheckedWhenReadAndLongOnesShortened() {
    const QString table = TablePath("table.txt");
    // Long but a name the system could take: parts of 200 characters below the test folder, or on
    // Windows, which opens no name longer than 259 characters, one part up to that length.
    QString longName = QDir::fromNativeSeparators(QString::fromStdString(dirHolder_->Path().string()));
    const QString file = QStringLiteral("/table.txt");
    if (QSysInfo::productType() == QStringLiteral("windows")) {
        QVERIFY(longName.size() < 150);
        // Fills the name to exactly 259 characters. With a folder of 60, that is 60, a slash, 188
        // times "d" and the 10 characters of "/table.txt". The check above guarantees that at
        // least 99 letters are left for the long part.
        longName += QLatin1Char('/') + QString(259 - 1 - longName.size() - file.size(), QLatin1Char('d'));
    } else {
        // Each turn adds 201 characters, so the loop stops between 3000 and 3200. With the file
        // name that stays below Linux's limit of 4096 for a path, and each part stays below 255.
        while (longName.size() < 3000) {
            longName += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        }
    }
    longName += file;
    // A single part of over a million characters, which no system takes as a file name.
    const QString huge = QLatin1Char('/') + QString(1 << 20, QLatin1Char('x'));
    // Six entries, of which two may survive: the huge one, the relative name, the one with a line
    // break and the empty one must all go, and the order of the rest is kept.
    QSettings(QStringLiteral("korvalen"), QStringLiteral("korvalen"))
        .setValue(QStringLiteral("RecentTables"),
                  QStringList{huge, QStringLiteral("table.txt"), QStringLiteral("/tmp/a\nb.txt"), longName,
                              table, QString()});
    // Covers reading the list, building the menu and choosing the entry, so slow handling of the
    // huge entry anywhere on that way counts.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(RecentTables::Files(), (QStringList{longName, table}));
    // Sent by hand, because the menu is refilled from the settings when it is about to show.
    emit RecentMenu()->aboutToShow();
    QCOMPARE(RecentMenu()->actions().size(), 2);
    QAction* item = RecentMenu()->actions().first();
    QCOMPARE(item->data().toString(), longName);
    // The character is the ellipsis that replaces the middle of the name.
    QVERIFY(item->text().contains(QChar(0x2026)));
    QVERIFY(QFontMetrics(RecentMenu()->font()).horizontalAdvance(item->text()) <
            QFontMetrics(RecentMenu()->font()).averageCharWidth() * 70);
    // The full name stays within reach in the tooltip, and the item's data is not shortened
    // either, so choosing it still asks for the right file.
    QCOMPARE(item->toolTip(), QDir::toNativeSeparators(longName));
    QCOMPARE(RecentMenu()->actions().at(1)->text(), QDir::toNativeSeparators(table));

    // The long path was not created, so this ends in the "not found" message, which must shorten
    // the name as well.
    item->trigger();
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    const QStringList errors = TakeErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].size() < 250, qPrintable(errors[0]));
    // The message keeps the first 59 characters before the ellipsis; the end is checked
    // separately, because the file's own name is there.
    QVERIFY(errors[0].startsWith("Файл «" + QDir::toNativeSeparators(longName).left(59) + QChar(0x2026)));
    QVERIFY(
        errors[0].endsWith(QDir::toNativeSeparators(QStringLiteral("d/table.txt")) +
                           QStringLiteral("» не найден: он удалён, переименован или перенесён. Он "
                                          "убран из списка последних таблиц.")));
    QCOMPARE(RecentTables::Files(), QStringList{table});
}

void DesktopTest::TeamListFileNeverStaysInTheList() {
    const QString table = TablePath("table.txt");
    OpenWithDialog(table);
    // The team list saved over the table file: that file is a team list now.
    Click(Find<QPushButton>(f1(), "Button2"));
    FileDialog::TheSeam().QueueAnswer(table);
    Click(Find<QPushButton>(windows_->f2(), "Save"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Kind(), FileKind::TeamList);
    // The sole entry named a file that no longer holds a table, so the list is empty.
    QCOMPARE(RecentTables::Files(), QStringList());

    const QString other = TablePath("other.txt");
    OpenWithDialog(other);
    const std::string list = dirHolder_->File("list.txt");
    WriteBytes(list, "A\r\nB\r\n");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(list));
    // Opening a team list must neither add its file nor disturb the table already listed.
    Click(Find<QPushButton>(windows_->f2(), "Open"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(RecentTables::Files(), QStringList{other});
}

void DesktopTest::FailedSaveIsNotRemembered() {
    OpenWithDialog(TablePath("a.txt"));
    // Empties the list after the Open, so an entry found at the end could come only from the
    // failed save.
    RecentTables::Clear();
    // The folder in this name does not exist, so the file cannot be written.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dirHolder_->File("no such folder/b.txt")));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors().size(), 1);
    QCOMPARE(RecentTables::Files(), QStringList());
}

void DesktopTest::RecentTablesAreKeptBetweenRuns() {
    const QString a = TablePath("a.txt");
    OpenWithDialog(a);
    // The old windows must be gone before the new ones are made. Assigning directly would build
    // the second pair first, and it would read the settings before the first pair had finished
    // with them.
    windows_.reset();
    windows_ = std::make_unique<Windows>();
    QCOMPARE(MenuTexts(RecentMenu()), QStringList{QDir::toNativeSeparators(a)});
    RecentMenu()->actions().first()->trigger();
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
}

void DesktopTest::RecentTableIsWrittenWhenTheProgramQuitsAtOnce() {
    const QString a = TablePath("a.txt");
    const QString b = TablePath("b.txt");
    // Called directly and not through the menu, so nothing here runs the event loop and a delayed
    // write stays pending.
    f1().OpenTableFile(a);
    f1().OpenTableFile(b);
    QCOMPARE(TakeErrors(), QStringList());
    // The menu already shows both tables before the settings are written.
    QCOMPARE(MenuTexts(RecentMenu()),
             (QStringList{QDir::toNativeSeparators(b), QDir::toNativeSeparators(a)}));
    // No event is handled between the Opens and the windows' end, as when the program quits at once.
    windows_.reset();
    // Destroying the windows must write what is pending, or the last tables opened before quitting
    // would be lost.
    QCOMPARE(SettingsFile(), (QStringList{b, a}));
    windows_ = std::make_unique<Windows>();
    QCOMPARE(MenuTexts(RecentMenu()),
             (QStringList{QDir::toNativeSeparators(b), QDir::toNativeSeparators(a)}));
}

void DesktopTest::RecentTableIsWrittenAMomentLaterOverAnotherRunsFiles() {
    const QString a = TablePath("a.txt");
    const QString b = TablePath("b.txt");
    OpenWithDialog(a);
    // The write comes a little after the Open. QTRY_COMPARE keeps the event loop running and
    // repeats the check until it holds or time runs out.
    QTRY_COMPARE(SettingsFile(), QStringList{a});
    // Another run of the program remembers a table meanwhile: both are kept.
    const QString other = TablePath("other.txt");
    // Plays the part of the other run by changing the stored list behind this one's back.
    QSettings(QStringLiteral("korvalen"), QStringLiteral("korvalen"))
        .setValue(QStringLiteral("RecentTables"), QStringList{other, a});
    OpenWithDialog(b);
    // The new table goes in front of what is stored now, not of what this run last wrote. Writing
    // its own list of b and a would drop the other run's entry.
    QTRY_COMPARE(SettingsFile(), (QStringList{b, other, a}));
    QCOMPARE(RecentTables::Files(), (QStringList{b, other, a}));
    // The menu still shows this run's tables; the other run's entry appears once the menu is about
    // to open and reads the list again.
    QCOMPARE(MenuTexts(RecentMenu()),
             (QStringList{QDir::toNativeSeparators(b), QDir::toNativeSeparators(a)}));
    emit RecentMenu()->aboutToShow();
    QCOMPARE(MenuTexts(RecentMenu()),
             (QStringList{QDir::toNativeSeparators(b), QDir::toNativeSeparators(other),
                          QDir::toNativeSeparators(a)}));
}

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after its
// definition.
KORVALEN_UI_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
