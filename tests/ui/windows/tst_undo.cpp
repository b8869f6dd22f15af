// The menu "Правка": undo and redo of games and of OK through the menu and the keys, where Ctrl+Z in
// a text field goes, and what the window shows after an undo.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "document/Tournament.h"
#include "model/Errors.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/HistoryLabel.h"
#include "ui/widgets/ScoreEdit.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// Every text of the cross table and its widths, as the window's grid holds them.
struct Table {
    QList<QStringList> rows;
    std::vector<int> widths;
    // Compares member by member, so two tables with equal texts but one different column width are
    // unequal. An undo therefore has to restore the widths too.
    friend bool operator==(const Table&, const Table&) = default;
};

// Copies the texts and widths out, so a snapshot stays as it was while the grid changes under
// later games and undos.
Table TableOf(const StringGrid& grid) {
    Table table;
    for (int r = 0; r < grid.RowCount(); ++r) {
        table.rows << RowTexts(grid, r);
    }
    for (int c = 0; c < grid.ColCount(); ++c) {
        table.widths.push_back(grid.ColWidth(c));
    }
    return table;
}

// A key pressed as the user presses it: on whatever has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    // The focus is null when no window of the application is active. The check then returns from
    // this helper without sending a key; the test is marked failed but goes on.
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// What this undoes depends on the focus: a text field may take the key for its own typing before
// the tournament sees it.
void PressUndo() {
    Press(Qt::Key_Z, Qt::ControlModifier);
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

} // namespace

// Tests undo from the user's side: keys go to the focused widget, menu items are clicked, and
// results are read from the store and from Table snapshots taken before and after a step. Two
// histories meet here, the tournament's and that of the text field with the focus.
class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { windows_.reset(); }

    void CtrlZAfterEnterRestoresTheTableAndTheMenuTextsChange();
    void EitherRedoKeyDoesTheGameAgain_data();
    void EitherRedoKeyDoesTheGameAgain();
    void TypingInAFieldIsUndoneBeforeTheGame();
    void CtrlZInTheTeamListWindowIsThatFieldsOwn();
    void UndoingOkGivesTheChoicesTheTeamsBack();
    void AnAmpersandOfATeamNameShowsInTheMenu();
    void AnUndoThatFailsIsReportedAndChangesNothing();
    void TheUnsavedStateFollowsUndoAndRedo();

private:
    TForm1& f1() { return windows_->f1(); }
    TForm2& f2() { return windows_->f2(); }
    QAction* UndoItem() { return Find<QAction>(f1(), "UndoItem"); }
    QAction* RedoItem() { return Find<QAction>(f1(), "RedoItem"); }
    std::unique_ptr<Windows> windows_;
};

// Leaves the teams in the store as 0 Урал, 1 Зенит, 2 Торпедо, which the tests index directly.
// This OK is itself a step that can be undone, so after one game two undos lead back to an empty
// store.
void UndoTest::init() {
    windows_ = std::make_unique<Windows>();
    Click(Find<QPushButton>(f1(), "Button2"));
    ConfirmTeams(f2(), {"Урал", "Зенит", "Торпедо"});
    QCOMPARE(TakeErrors(), QStringList());
}

void UndoTest::CtrlZAfterEnterRestoresTheTableAndTheMenuTextsChange() {
    QCOMPARE(UndoItem()->text(), QStringLiteral("Отменить: список команд"));
    QVERIFY(!RedoItem()->isEnabled());
    QCOMPARE(RedoItem()->text(), QStringLiteral("Повторить"));
    const Table before = TableOf(windows_->tournament.SG());

    // The leading space fills the first place of the score, so " 31" is entered as " 3:1 ", a
    // score of 3:1.
    RecordByKeys(f1(), "Урал", "Зенит", "на нейтральном", " 31");
    QCOMPARE(TakeErrors(), QStringList());
    // Enter leaves the focus in the score.
    QCOMPARE(QApplication::focusWidget(), Find<ScoreEdit>(f1(), "ME1"));
    const Table played = TableOf(windows_->tournament.SG());
    QVERIFY(played != before);
    QCOMPARE(UndoItem()->text(), QStringLiteral("Отменить: игра Урал — Зенит 3:1"));
    QVERIFY(Find<HistoryLabel>(f1(), "Label6")->text().contains(QStringLiteral("Зенит")));

    PressUndo();
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(TableOf(windows_->tournament.SG()), before);
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, std::string());
    QCOMPARE(Find<HistoryLabel>(f1(), "Label6")->text(), QString());
    // The view keeps column widths of its own, and they must follow the grid when an undo changes
    // them.
    QCOMPARE(Find<GridView>(f1(), "SG")->columnWidth(1), windows_->tournament.SG().ColWidth(1));
    // The score stays, to be corrected.
    QCOMPARE(Find<ScoreEdit>(f1(), "ME1")->ScoreQText(), QStringLiteral(" 3:1 "));
    QCOMPARE(UndoItem()->text(), QStringLiteral("Отменить: список команд"));
    QVERIFY(RedoItem()->isEnabled());
    QCOMPARE(RedoItem()->text(), QStringLiteral("Повторить: игра Урал — Зенит 3:1"));

    ClickMenu(f1(), "RedoItem");
    QCOMPARE(TableOf(windows_->tournament.SG()), played);
    QVERIFY(!RedoItem()->isEnabled());

    // The first undo takes back the redone game, the second the OK from init, which leaves no
    // teams.
    PressUndo();
    PressUndo();
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    QVERIFY(!UndoItem()->isEnabled());
    QCOMPARE(UndoItem()->text(), QStringLiteral("Отменить"));
    PressUndo(); // nothing left: nothing happens
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
}

void UndoTest::EitherRedoKeyDoesTheGameAgain_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    // Key and modifiers travel as plain ints and are cast back to Qt's types before the key is
    // pressed.
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
}

// Every pass of the loop starts and ends with the game undone, so the three widgets are tried from
// the same state, and the closing undo shows that Ctrl+Z works from that widget too.
void UndoTest::EitherRedoKeyDoesTheGameAgain() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    RecordByKeys(f1(), "Торпедо", "Урал", "на своём", " 20");
    const Table played = TableOf(windows_->tournament.SG());
    PressUndo();
    QVERIFY(TableOf(windows_->tournament.SG()) != played);
    // In the score edit, on the grid, and on a button the keys mean the same.
    for (QWidget* focus : {static_cast<QWidget*>(Find<ScoreEdit>(f1(), "ME1")),
                           static_cast<QWidget*>(Find<GridView>(f1(), "SG")),
                           static_cast<QWidget*>(Find<QPushButton>(f1(), "Button1"))}) {
        focus->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(TableOf(windows_->tournament.SG()), played);
        PressUndo();
        QVERIFY(TableOf(windows_->tournament.SG()) != played);
    }
    QCOMPARE(TakeErrors(), QStringList());
}

void UndoTest::TypingInAFieldIsUndoneBeforeTheGame() {
    RecordByKeys(f1(), "Торпедо", "Урал", "на своём", " 20");
    const Table played = TableOf(windows_->tournament.SG());
    QLineEdit* winner = Find<QComboBox>(f1(), "CB1")->lineEdit();
    Find<QComboBox>(f1(), "CB1")->setFocus(Qt::TabFocusReason);
    // Focus that comes by Tab selects the whole text, and a typed letter would replace it. Moving
    // the cursor to the end drops the selection, so "X" is appended.
    winner->end(false);
    TypeText(winner, "X");
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), QStringLiteral("ТорпедоX"));

    PressUndo();
    // The typing is undone first.
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), QStringLiteral("Торпедо"));
    QCOMPARE(TableOf(windows_->tournament.SG()), played);
    Press(Qt::Key_Y, Qt::ControlModifier);
    // And redone in the field.
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), QStringLiteral("ТорпедоX"));
    // The first undo removes the "X" that was redone in the field. The second finds no typing left
    // there and goes to the game, which takes the points of Торпедо from "3" back to "0".
    PressUndo();
    PressUndo();
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), QStringLiteral("Торпедо"));
    // Then the game is taken back.
    QCOMPARE(windows_->tournament.Store().Teams[2].ochki, std::string("0"));

    // The same in the score edit: a changed score is undone before the game before it.
    ClickMenu(f1(), "RedoItem");
    // The digit goes into the empty first place, turning " 2:0 " into "12:0 ".
    TypeScore(f1(), "1");
    QCOMPARE(Find<ScoreEdit>(f1(), "ME1")->ScoreQText(), QStringLiteral("12:0 "));
    PressUndo();
    QCOMPARE(Find<ScoreEdit>(f1(), "ME1")->ScoreQText(), QStringLiteral(" 2:0 "));
    // Still the 3 points of the win: the undo was spent on the typed digit, not on the game.
    QCOMPARE(windows_->tournament.Store().Teams[2].ochki, std::string("3"));
    QCOMPARE(TakeErrors(), QStringList());
}

void UndoTest::CtrlZInTheTeamListWindowIsThatFieldsOwn() {
    RecordByKeys(f1(), "Торпедо", "Урал", "на своём", " 20");
    const Table played = TableOf(windows_->tournament.SG());
    Click(Find<QPushButton>(f1(), "Button2"));
    QVERIFY(QTest::qWaitForWindowActive(&f2()));
    Find<QLineEdit>(f2(), "Edit1")->setFocus(Qt::TabFocusReason);
    Find<QLineEdit>(f2(), "Edit1")->end(false);
    TypeText(Find<QLineEdit>(f2(), "Edit1"), "Q");
    QCOMPARE(Find<QLineEdit>(f2(), "Edit1")->text(), QStringLiteral("ТорпедоQ"));
    PressUndo();
    // One undo more than was typed by hand: whatever the field makes of it, it must not pass on to
    // the game.
    PressUndo();
    QVERIFY(!Find<QLineEdit>(f2(), "Edit1")->text().endsWith(QLatin1Char('Q')));
    // Here no text field has the focus, yet Ctrl+Z must still not reach the main window's undo.
    List1(f2())->setFocus(Qt::TabFocusReason);
    PressUndo();
    // The team list window's keys never undo a game.
    QCOMPARE(TableOf(windows_->tournament.SG()), played);
    QCOMPARE(TakeErrors(), QStringList());
}

void UndoTest::UndoingOkGivesTheChoicesTheTeamsBack() {
    const QStringList three{"Урал", "Зенит", "Торпедо"};
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 10");
    const Table played = TableOf(windows_->tournament.SG());
    Click(Find<QPushButton>(f1(), "Button2"));
    // OK over the unsaved game asks first.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
    // The list still holds the three names from init, so the added one makes four teams.
    ConfirmTeams(f2(), {"Спартак"});
    QCOMPARE(windows_->tournament.Store().TeamCount, 4);
    QCOMPARE(Items(Find<QComboBox>(f1(), "CB1")).size(), 4);
    // Set before the undo because refilling the choices could wipe the text being edited.
    Find<QComboBox>(f1(), "CB2")->setEditText(QStringLiteral("Зенит"));

    ClickMenu(f1(), "UndoItem");
    QCOMPARE(TableOf(windows_->tournament.SG()), played);
    QCOMPARE(Items(Find<QComboBox>(f1(), "CB1")), three);
    QCOMPARE(Items(Find<QComboBox>(f1(), "CB2")), three);
    // The choice shown stays.
    QCOMPARE(Find<QComboBox>(f1(), "CB2")->currentText(), QStringLiteral("Зенит"));
    // Four fixed columns and three teams make 7; the redo below brings the fourth team back and
    // makes 8.
    QCOMPARE(Find<GridView>(f1(), "SG")->model()->columnCount(), 7);
    // The team list keeps what was typed in it.
    QCOMPARE(List1(f2())->count(), 4);

    ClickMenu(f1(), "RedoItem");
    QCOMPARE(Items(Find<QComboBox>(f1(), "CB1")), three + QStringList{"Спартак"});
    QCOMPARE(Find<GridView>(f1(), "SG")->model()->columnCount(), 8);
    QCOMPARE(TakeErrors(), QStringList());
}

void UndoTest::AnAmpersandOfATeamNameShowsInTheMenu() {
    Click(Find<QPushButton>(f1(), "Button2"));
    // Without this the new names would be added to the three from init.
    List1(f2())->clear();
    ConfirmTeams(f2(), {"A&B", "C"});
    RecordByKeys(f1(), "A&B", "C", "на своём", " 10");
    QCOMPARE(TakeErrors(), QStringList());
    // In an action's text a single "&" marks the shortcut letter and is not displayed, so the
    // name's own has to be doubled. Qt derives iconText by removing such marks, which gives the
    // name as the user reads it.
    QCOMPARE(UndoItem()->text(), QStringLiteral("Отменить: игра A&&B — C 1:0"));
    QCOMPARE(UndoItem()->iconText(), QStringLiteral("Отменить: игра A&B — C 1:0"));
}

void UndoTest::AnUndoThatFailsIsReportedAndChangesNothing() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    // The same pair again: 2:0 takes the place of 3:1, so undoing it means writing "3:1" back into
    // the table.
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 20");
    const Table played = TableOf(windows_->tournament.SG());
    // A measure that refuses the goals the undo must write back stands for any failure on the way.
    StringGrid& grid = windows_->tournament.SG();
    // Throws for that one text, which stops the undo partway. Other texts get 7 for each byte, so
    // "2:0" measures 21.
    grid.SetMeasure([](std::string_view text) -> int {
        if (text == "3:1") {
            throw AppError("measure refused");
        }
        return static_cast<int>(text.size()) * 7;
    });
    PressUndo();
    QCOMPARE(TakeErrors(), QStringList{"measure refused."});
    QCOMPARE(TableOf(windows_->tournament.SG()), played);
    // The failed undo has not used up its step: it is still the next to undo, and nothing was
    // moved to redo.
    QCOMPARE(UndoItem()->text(), QStringLiteral("Отменить: игра Урал — Зенит 2:0"));
    QVERIFY(!RedoItem()->isEnabled());
}

// Being modified depends on where the history stands relative to the save and is not merely set by
// a change. Undoing past the saved state makes the tournament modified, and redoing back to it
// makes it unmodified again without another save.
void UndoTest::TheUnsavedStateFollowsUndoAndRedo() {
    QTemporaryDir dir;
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    windows_->tournament.SaveAs(dir.filePath("cup.txt").toStdString());
    QVERIFY(!windows_->tournament.IsModified());
    PressUndo();
    QVERIFY(windows_->tournament.IsModified());
    Press(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!windows_->tournament.IsModified());
}

// As a Q_OBJECT class in a .cpp file, the test needs its moc output included after it to link.
KORVALEN_UI_TEST_MAIN(UndoTest)
#include "tst_undo.moc"
