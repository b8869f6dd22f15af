// The windows as the program starts them: captions, places, menu, the disabled panel, empty grids.

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "support/UiTestSupport.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/HistoryLabel.h"
#include "ui/widgets/ScoreEdit.h"

using namespace korvalen;
using namespace korvalen::testing;

// Checks the main form and the team list form as they stand right after construction, before any
// team or file exists. Each test gets fresh windows and mostly reads: captions, geometry, menu
// entries, list contents, grid layout and palette. Only the disabled panel is acted on, with
// clicks and Enter that must have no effect. The expected texts and sizes are exact, so a change
// of layout or wording has to be made here too.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { windows_ = std::make_unique<Windows>(); }
    // Errors are not checked here, so a test that could cause one has to call TakeErrors() itself.
    void cleanup() { windows_.reset(); }

    void CaptionsAndTitle();
    void ControlsAtTheirPlaces_data();
    void ControlsAtTheirPlaces();
    void MenuInOrderWithoutShortcuts();
    void StartStateOfPanelAndLists();
    void BothGridsShowTheEmptyLayout();
    void DisabledPanelTakesNoClickFocusOrEnter();
    void PanelKeepsItsLookWhileDisabled();

private:
    std::unique_ptr<Windows> windows_;
};

void StartupTest::CaptionsAndTitle() {
    // The texts are compared to the last character: the form's title ends in a full stop, while
    // the application's title and the team list's end in a space.
    QCOMPARE(windows_->f1().windowTitle(), QStringLiteral("Korvalen."));
    QCOMPARE(windows_->f1().objectName(), QStringLiteral("Form1"));
    QCOMPARE(KorvalenApplication::Title(), QStringLiteral("Korvalen "));
    QCOMPARE(windows_->f2().windowTitle(), QStringLiteral("Список команд "));
    QCOMPARE(windows_->f2().objectName(), QStringLiteral("Form2"));
    QVERIFY(!windows_->f2().isVisible());
    QVERIFY(windows_->f1().isVisible());
}

// One row for each control: its window, object name, place as x, y, width and height, and the text
// it shows. An empty text also stands for controls that have no single text, such as grids, the
// panel and the list. "*" asks only that a label is not empty.
void StartupTest::ControlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("SG") << "Form1"
                        << "SG" << QRect(8, 192, 529, 150) << "";
    QTest::newRow("SG2") << "Form1"
                         << "SG2" << QRect(8, 384, 529, 150) << "";
    QTest::newRow("Panel1") << "Form1"
                            << "Panel1" << QRect(8, 7, 529, 150) << "";
    // The box shows "-" with nothing selected. For a current index of -1 QComboBox gives a text
    // only when it is editable, so the dash is in the edit line and not an item.
    QTest::newRow("CB1") << "Form1"
                         << "CB1" << QRect(72, 40, 90, 21) << "-";
    QTest::newRow("CB2") << "Form1"
                         << "CB2" << QRect(248, 40, 106, 21) << "-";
    QTest::newRow("CB3") << "Form1"
                         << "CB3" << QRect(384, 40, 90, 21) << "-";
    // This is the display text, with the mask's blanks drawn as underscores. The score itself is
    // still blank, as StartStateOfPanelAndLists() checks.
    QTest::newRow("ME1") << "Form1"
                         << "ME1" << QRect(88, 80, 33, 19) << "__:__";
    QTest::newRow("BitBtn1") << "Form1"
                             << "BitBtn1" << QRect(336, 112, 185, 25) << "Добавить в таблицу";
    QTest::newRow("Button1") << "Form1"
                             << "Button1" << QRect(544, 128, 169, 25) << "Заполнение итоговой таблицы";
    QTest::newRow("Button2") << "Form1"
                             << "Button2" << QRect(544, 96, 161, 25) << "Добавление команды";
    // Empty, the label keeps the height of the specified font's line, whatever font stands in.
    QTest::newRow("Label6") << "Form1"
                            << "Label6" << QRect(40, 520, 3, 13) << "";
    QTest::newRow("Label10") << "Form1"
                             << "Label10" << QRect(544, 8, 276, 73) << "*";
    QTest::newRow("BOk") << "Form2"
                         << "BOk" << QRect(32, 96, 81, 25) << "OK";
    QTest::newRow("Edit1") << "Form2"
                           << "Edit1" << QRect(16, 16, 105, 19) << "Команда";
    QTest::newRow("Add") << "Form2"
                         << "Add" << QRect(136, 16, 57, 17) << ">>";
    QTest::newRow("List1") << "Form2"
                           << "List1" << QRect(200, 8, 169, 113) << "";
    QTest::newRow("Delete") << "Form2"
                            << "Delete" << QRect(136, 56, 57, 17) << "Удалить";
    QTest::newRow("Open") << "Form2"
                          << "Open" << QRect(392, 16, 89, 17) << "Открыть";
    QTest::newRow("Save") << "Form2"
                          << "Save" << QRect(392, 48, 89, 17) << "Сохранить";
}

void StartupTest::ControlsAtTheirPlaces() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // The cast gives both branches the common type QWidget*, which the two form types would not
    // find by themselves.
    QWidget* owner = window == "Form1" ? static_cast<QWidget*>(&windows_->f1()) : &windows_->f2();
    auto* widget = owner->findChild<QWidget*>(name);
    // Stops before the pointer is used and names the missing control in the failure.
    QVERIFY2(widget, qPrintable(name));
    // geometry() counts from the parent's corner, so a control inside the panel is placed from the
    // panel and not from the window.
    QCOMPARE(widget->geometry(), geometry);
    // Stays empty for a widget that none of the casts below matches, which agrees with the empty
    // text in its data row.
    QString shown;
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        shown = button->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        shown = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // displayText() and not text(), so that the mask's underscores are seen.
        shown = edit->displayText();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Only whether there is a text is compared, so a label's wording can change without
        // touching the data.
        shown = label->text().isEmpty() ? QString() : QStringLiteral("*");
    }
    QCOMPARE(shown, text);
}

// Flattens the menu bar into one list, each menu followed by its items as "name=text", so a single
// comparison covers names, captions and order. Each entry of the bar has to be a menu, since its
// items are read without a check.
void StartupTest::MenuInOrderWithoutShortcuts() {
    QStringList seen;
    for (QAction* top : windows_->f1().menuBar()->actions()) {
        seen << top->objectName() + "=" + top->text();
        for (QAction* item : top->menu()->actions()) {
            seen << item->objectName() + "=" + item->text();
            // Only the menu added after the specified ones has shortcuts: the platform's undo and redo.
            QVERIFY(item->shortcut().isEmpty() || top->objectName() == "EditMenu");
            // A separator is an action too and would come into the list as an entry without a
            // caption.
            QVERIFY(!item->isSeparator());
        }
    }
    QCOMPARE(seen, (QStringList{"N1=Таблица", "N10=Новая", "N5=Открыть", "N6=Сохранить", "N7=Сохранить как",
                                "N13=Экспорт…", "N14=Печать…", "Recent=Последние", "N2=Команда",
                                "N8=Добавить", "N9=Удалить", "AddTeamItem=Добавить в турнир…",
                                "RenameTeamItem=Переименовать…", "WithdrawTeamItem=Снять с турнира…",
                                "N3=Сортировка", "N12=Стандарт", "N15=Турнирная таблица", "N16=Расписание",
                                "N17=Составить расписание…", "EditMenu=Правка", "UndoItem=Отменить",
                                "RedoItem=Повторить", "ChangeGameItem=Изменить игру…",
                                "RemoveGameItem=Удалить игру", "GamesItem=Игры"}));
    QCOMPARE(Find<QAction>(windows_->f1(), "UndoItem")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    // The order counts as well: QAction takes the first sequence of the list as its primary
    // shortcut.
    QCOMPARE(Find<QAction>(windows_->f1(), "RedoItem")->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    // Nothing has been done yet, so there is nothing to take back or repeat.
    QVERIFY(!Find<QAction>(windows_->f1(), "UndoItem")->isEnabled());
    QVERIFY(!Find<QAction>(windows_->f1(), "RedoItem")->isEnabled());
}

void StartupTest::StartStateOfPanelAndLists() {
    TForm1& f1 = windows_->f1();
    QVERIFY(!Find<QFrame>(f1, "Panel1")->isEnabled());
    QCOMPARE(Find<QComboBox>(f1, "CB1")->count(), 0);
    QCOMPARE(Find<QComboBox>(f1, "CB2")->count(), 0);
    // The fields are there from the start, unlike the teams in CB1 and CB2, but none is chosen:
    // the index is -1.
    QCOMPARE(Find<QComboBox>(f1, "CB3")->count(), 3);
    QCOMPARE(Find<QComboBox>(f1, "CB3")->itemText(0), QStringLiteral("на своём"));
    QCOMPARE(Find<QComboBox>(f1, "CB3")->itemText(1), QStringLiteral("на чужом"));
    QCOMPARE(Find<QComboBox>(f1, "CB3")->itemText(2), QStringLiteral("на нейтральном"));
    QCOMPARE(Find<QComboBox>(f1, "CB3")->currentIndex(), -1);
    // Two blanks on each side of the colon: an empty score still has five characters.
    QCOMPARE(Find<ScoreEdit>(f1, "ME1")->ScoreQText(), QStringLiteral("  :  "));
    QVERIFY(Find<HistoryLabel>(f1, "Label6")->text().isEmpty());
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    QVERIFY(windows_->tournament.FileName().empty());
    QCOMPARE(List1(windows_->f2())->count(), 0);
    // Building the windows must not count as a change, or closing an untouched program would ask
    // about saving.
    QVERIFY(!windows_->tournament.IsModified());
}

void StartupTest::BothGridsShowTheEmptyLayout() {
    for (GridView* view : {Find<GridView>(windows_->f1(), "SG"), Find<GridView>(windows_->f1(), "SG2")}) {
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->columnCount(), 4);
        QCOMPARE(model->rowCount(), 1); // row 0 is the header
        QStringList header;
        for (int c = 0; c < 4; ++c) {
            header << model->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(view->columnWidth(c), 64);
            // Row 0 of the model is the first row under the header, empty until there are teams.
            QVERIFY(model->data(model->index(0, c)).toString().isEmpty());
        }
        QCOMPARE(header, (QStringList{"№", "Команда", "М", "О"}));
        QVERIFY(view->horizontalHeader()->isVisible());
        QVERIFY(!view->verticalHeader()->isVisible());
        QCOMPARE(view->rowHeight(0), 24);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
}

// Tries each way into the panel while it is disabled: a click on a box, on the score and on the
// button, then Enter from outside.
void StartupTest::DisabledPanelTakesNoClickFocusOrEnter() {
    TForm1& f1 = windows_->f1();
    Click(Find<QComboBox>(f1, "CB1"));
    QVERIFY(!Find<QComboBox>(f1, "CB1")->hasFocus());
    Click(Find<ScoreEdit>(f1, "ME1"));
    QVERIFY(!Find<ScoreEdit>(f1, "ME1")->hasFocus());
    Click(Find<QPushButton>(f1, "BitBtn1"));
    // The focus goes to a widget outside the panel, so that Enter reaches the form from an enabled
    // control and could still set off the button.
    Find<GridView>(f1, "SG")->setFocus();
    QTest::keyClick(Find<GridView>(f1, "SG"), Qt::Key_Return);
    QVERIFY(TakeErrors().isEmpty()); // a pressed BitBtn1 would fail on the blank score
    // Column 0 of the first team row: no number has appeared, so nothing was recorded.
    QCOMPARE(windows_->tournament.SG().Cell(0, 1), std::string());
}

void StartupTest::PanelKeepsItsLookWhileDisabled() {
    QWidget* combo = Find<QComboBox>(windows_->f1(), "CB1");
    // A disabled widget is drawn from the Disabled colour group, so equal colours in the two
    // groups keep the text from turning grey.
    QCOMPARE(combo->palette().color(QPalette::Disabled, QPalette::Text),
             combo->palette().color(QPalette::Active, QPalette::Text));
    auto* label2 = windows_->f1().findChild<QLabel*>("Label2");
    // Pure blue has to be set for the Disabled group itself; by default that group is greyed.
    QCOMPARE(label2->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 255));
}

// The include below brings in the meta-object code of the Q_OBJECT class declared above.
KORVALEN_UI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
