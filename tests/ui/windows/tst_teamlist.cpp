// The team list window: adding and deleting names, OK, its Open and Save, Enter and the close box.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/NameItems.h"

using namespace korvalen;
using namespace korvalen::testing;

// Drives the team list window and the main window through their widgets and checks the result in
// the tournament's store, its grid and the files on disk. Both windows work on one tournament, so
// what is done in one shows in the other, and many tests go back and forth between them. File
// dialogs and the question box take their answers from queues, so an answer has to be queued
// before the click that asks for it. Reported errors are collected until TakeErrors fetches them,
// which lets a test check for silence as well as for a message.
class TeamListTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so nothing is carried from
    // one to the next. The wait for activation matters because Qt gives keyboard focus to a widget
    // only in an active window.
    void init() {
        dir_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
        Click(Find<QPushButton>(f1(), "Button2"));
        QVERIFY(QTest::qWaitForWindowActive(&f2()));
    }
    void cleanup() {
        // The windows go first, while the directory with the files they have opened still exists.
        windows_.reset();
        dir_.reset();
    }

    void ShowingClearsTeamChoicesEvenWhenClosed();
    void AddKeepsTextAndAllowsDuplicatesAndEmpty();
    void DeleteRemovesSelectedOnly();
    void EnterInEdit1PressesOk();
    void OkWithEmptyListEnablesPanel();
    void OkRefusesNamesThatCorruptTheTable_data();
    void OkRefusesNamesThatCorruptTheTable();
    void OkRefusesMoreTeamsThanTheStoreHolds();
    void SecondOkRebuildsFromTheList();
    void OpenAppendsNamesAndSetsStore();
    void OpenCancelledOrFailedChangesNothing();
    void TablesOpenedWhileHiddenAreShownWhenTheWindowIs();
    void TableOpenedWhileShownIsInTheListAtOnce();
    void SaveWritesListToItsName();
    void SaveWhileNameIsTableAsksForListName();
    void SaveWithoutNameIsIoError105();
    void CharacterOutsideCodePageCannotBeTyped();
    void ControlCharacterCannotBePasted_data();
    void ControlCharacterCannotBePasted();

private:
    TForm1& f1() { return windows_->f1(); }
    TForm2& f2() { return windows_->f2(); }
    // Reads through List1, the accessor that completes the list, so the result can hold more than
    // the screen did. Tests about what the window itself has put on the screen use ShownItems.
    QStringList Items() {
        QStringList items;
        for (int i = 0; i < List1(f2())->count(); ++i) {
            items << List1(f2())->item(i)->text();
        }
        return items;
    }
    // Edit1 keeps its text after a name is added and starts out non-empty, so without the clear
    // the typed name would be joined to the old text. With an empty name nothing is typed and an
    // empty item is added.
    void Add(const QString& name) {
        Find<QLineEdit>(f2(), "Edit1")->clear();
        TypeText(Find<QLineEdit>(f2(), "Edit1"), name);
        Click(Find<QPushButton>(f2(), "Add"));
    }
    // What the window's list holds on the screen, read past the accessor that completes it.
    QListWidget* ShownList() { return f2().findChild<QListWidget*>(QStringLiteral("List1")); }
    // Reading must not change what is read here: a call through List1 could fill in names that the
    // window had failed to show.
    QStringList ShownItems() {
        QStringList items;
        for (int i = 0; i < ShownList()->count(); ++i) {
            items << ShownList()->item(i)->text();
        }
        return items;
    }
    // Writes a table without games and opens it from the main window's menu, whether or not the
    // team list is shown. Names go into the file as raw bytes, so Cyrillic ones must be passed
    // through Cp by the caller. The final QCOMPARE returns from this helper alone: after a failure
    // the test is marked failed but still runs on.
    void OpenTable(const std::string& name, const std::vector<std::string>& teams) {
        std::string bytes;
        for (std::size_t i = 0; i < teams.size(); ++i) {
            // Numbers start at 1 while the index starts at 0: "North" at index 0 becomes
            // "1|North||0|0|0|".
            bytes += std::to_string(i + 1) + "|" + teams[i] + "||0|0|0|\r\n";
        }
        const std::string file = dir_->File(name);
        WriteBytes(file, bytes);
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
        ClickMenu(f1(), "N5");
        QCOMPARE(TakeErrors(), QStringList());
    }
    // Declared before windows_, so it is destroyed after it, the same order that cleanup keeps.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<Windows> windows_;
};

// Showing the window is enough to empty the choices, and closing it without OK does not bring them
// back. The names themselves stay in the list.
void TeamListTest::ShowingClearsTeamChoicesEvenWhenClosed() {
    ConfirmTeams(f2(), {"A", "B"});
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 2);
    ClickMenu(f1(), "N9");
    QVERIFY(f2().isVisible());
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 0);
    QCOMPARE(Find<QComboBox>(f1(), "CB2")->count(), 0);
    QVERIFY(Find<QComboBox>(f1(), "CB1")->currentText().isEmpty());
    f2().close();
    QVERIFY(!f2().isVisible());
    QCOMPARE(Items(), (QStringList{"A", "B"}));
    QCOMPARE(Find<QComboBox>(f1(), "CB2")->count(), 0);
}

// Add neither trims nor looks for duplicates: two clicks on the untouched starting text add it
// twice, the spaces around the third name survive, and an empty name becomes a fourth item. OK
// hands all four to the store, so index 2 keeps its spaces and index 3 is empty.
void TeamListTest::AddKeepsTextAndAllowsDuplicatesAndEmpty() {
    QCOMPARE(Find<QLineEdit>(f2(), "Edit1")->text(), QStringLiteral("Команда"));
    Click(Find<QPushButton>(f2(), "Add"));
    Click(Find<QPushButton>(f2(), "Add"));
    Add(" Спартак ");
    Add("");
    QCOMPARE(Items(), (QStringList{"Команда", "Команда", " Спартак ", ""}));
    QCOMPARE(Find<QLineEdit>(f2(), "Edit1")->text(), QString());
    Click(Find<QPushButton>(f2(), "BOk"));
    QCOMPARE(windows_->tournament.Store().TeamCount, 4);
    QCOMPARE(windows_->tournament.Store().Teams[2].nazv, Cp(" Спартак "));
    QCOMPARE(windows_->tournament.Store().Teams[3].nazv, std::string());
}

// Adding a name does not select it, so the first Delete has nothing to remove. After "B" goes, no
// neighbour takes over the selection, and a repeated click on Delete leaves "A" and "C" alone.
void TeamListTest::DeleteRemovesSelectedOnly() {
    Add("A");
    Add("B");
    Add("C");
    Click(Find<QPushButton>(f2(), "Delete"));
    QCOMPARE(Items(), (QStringList{"A", "B", "C"}));
    QListWidget* list = List1(f2());
    // An item view gets its mouse events through the viewport, and visualItemRect is given in the
    // viewport's coordinates; a click sent to the list itself would miss the item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    Click(Find<QPushButton>(f2(), "Delete"));
    QCOMPARE(Items(), (QStringList{"A", "C"}));
    Click(Find<QPushButton>(f2(), "Delete"));
    QCOMPARE(Items(), (QStringList{"A", "C"}));
}

void TeamListTest::EnterInEdit1PressesOk() {
    Add("A");
    Find<QLineEdit>(f2(), "Edit1")->setFocus();
    QTest::keyClick(Find<QLineEdit>(f2(), "Edit1"), Qt::Key_Return);
    QVERIFY(!f2().isVisible());
    // One "A" shows that Enter confirmed the list and did not add the text in Edit1 a second time.
    QCOMPARE(Items(), QStringList{"A"});
    QCOMPARE(windows_->tournament.Store().TeamCount, 1);
    // Enter on ">>" presses ">>".
    Click(Find<QPushButton>(f1(), "Button2"));
    QApplication::setActiveWindow(&f2());
    QVERIFY(QTest::qWaitForWindowActive(&f2()));
    // With the focus on this button Enter must act as the button and not as OK, so the window
    // stays open and the list grows to two.
    Find<QPushButton>(f2(), "Add")->setFocus();
    QTest::keyClick(Find<QPushButton>(f2(), "Add"), Qt::Key_Return);
    QVERIFY(f2().isVisible());
    QCOMPARE(Items().size(), 2);
}

// An empty list is accepted without an error: the panel is enabled although there is no team.
void TeamListTest::OkWithEmptyListEnablesPanel() {
    Click(Find<QPushButton>(f2(), "BOk"));
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    // The grid has four fixed columns and one more for each team: 4 with no team, 6 with the two
    // of the refusal test.
    QCOMPARE(windows_->tournament.SG().ColCount(), 4);
    QCOMPARE(RowTexts(windows_->tournament.SG(), 0), (QStringList{"№", "Команда", "М", "О"}));
}

// A name with one of these characters could not be told from the structure of the saved text; "|"
// is what parts the fields in the rows OpenTable writes.
void TeamListTest::OkRefusesNamesThatCorruptTheTable_data() {
    QTest::addColumn<QString>("bad");
    QTest::newRow("field separator") << "Урал|2";
    QTest::newRow("history backslash") << "Урал\\2";
    QTest::newRow("history bang") << "Урал!";
}

// OK has to check the whole list before it touches anything. The list holds A, B, C, the bad name
// and "D!", and the refusal names the first offender alone. The two teams confirmed earlier stay
// in the store, with their 6 columns, and the window stays open so the name can be corrected.
void TeamListTest::OkRefusesNamesThatCorruptTheTable() {
    QFETCH(QString, bad);
    ConfirmTeams(f2(), {"A", "B"});
    Click(Find<QPushButton>(f1(), "Button2"));
    Add("C");
    Add(bad);
    Add("D!");
    Click(Find<QPushButton>(f2(), "BOk"));
    const QStringList errors = TakeErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(bad) && !errors[0].contains("D!"), qPrintable(errors[0]));
    QVERIFY(f2().isVisible());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.SG().ColCount(), 6);
    // Emptied when the window was shown; a refused OK must not fill it again.
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 0);
}

void TeamListTest::OkRefusesMoreTeamsThanTheStoreHolds() {
    QStringList names;
    // The bound is inclusive, so this makes MaxTeams + 1 names, one too many.
    for (int i = 0; i <= MaxTeams; ++i) {
        names << QString::number(i);
    }
    List1(f2())->addItems(names);
    Click(Find<QPushButton>(f2(), "BOk"));
    QCOMPARE(TakeErrors().size(), 1);
    QVERIFY(f2().isVisible());
    // No OK has gone through yet, so the panel is still disabled, and the grid keeps its four
    // columns without teams.
    QVERIFY(!Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    QCOMPARE(windows_->tournament.SG().ColCount(), 4);
    // One name fewer fits.
    delete List1(f2())->takeItem(0);
    Click(Find<QPushButton>(f2(), "BOk"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, MaxTeams);
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), MaxTeams);
}

// OK builds the teams anew from the names, so a recorded game is lost: A, which won 1:0, is back
// to no games and "0" points.
void TeamListTest::SecondOkRebuildsFromTheList() {
    ConfirmTeams(f2(), {"A", "B"});
    RecordByKeys(f1(), "A", "B", "на своём", " 10");
    QCOMPARE(TakeErrors(), QStringList());
    Click(Find<QPushButton>(f1(), "Button2"));
    Add("C");
    // OK over an unsaved game asks first. No lets it go on without saving, as the three teams
    // below show.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
    Click(Find<QPushButton>(f2(), "BOk"));
    QCOMPARE(windows_->tournament.Store().TeamCount, 3);
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, std::string());
    QCOMPARE(windows_->tournament.Store().Teams[0].ochki, std::string("0"));
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 3);
    // Row 0 holds the headings, so the third team is in row 3.
    QCOMPARE(RowTexts(windows_->tournament.SG(), 3).mid(0, 2), (QStringList{"3", "C"}));
}

void TeamListTest::OpenAppendsNamesAndSetsStore() {
    const std::string file = dir_->File("teams.txt");
    // The empty line in the middle counts as a name, and the last name is read although no line
    // break follows it: three names in all.
    WriteBytes(file, Cp("Урал\r\n\r\nЗенит"));
    Add("old");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    Click(Find<QPushButton>(f2(), "Open"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("OD"));
    QCOMPARE(Items(), (QStringList{"old", "Урал", "", "Зенит"}));
    // The list and the store part here: the list gains the file's names after "old" and shows
    // four, while the store takes the file's three alone.
    QCOMPARE(windows_->tournament.Store().TeamCount, 3);
    QCOMPARE(windows_->tournament.Store().Teams[0].nomer, std::string("0"));
    QCOMPARE(windows_->tournament.Store().Teams[2].nazv, Cp("Зенит"));
    QCOMPARE(windows_->tournament.FileName(), file);
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    // Open enables the panel but does not fill the choices.
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 0);
}

// A cancelled dialog is tried before any team exists, a missing file after a table was saved. The
// save gives the tournament a known name and kind, so it can be seen that the failed Open replaced
// neither of them.
void TeamListTest::OpenCancelledOrFailedChangesNothing() {
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    Click(Find<QPushButton>(f2(), "Open"));
    QVERIFY(!Find<QFrame>(f1(), "Panel1")->isEnabled());
    ConfirmTeams(f2(), {"A", "B"});
    Click(Find<QPushButton>(f1(), "Button2"));
    const std::string saved = dir_->File("t.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    ClickMenu(f1(), "N7");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("missing.txt")));
    Click(Find<QPushButton>(f2(), "Open"));
    QCOMPARE(TakeErrors(), QStringList{"File not found."});
    QCOMPARE(Items(), (QStringList{"A", "B"}));
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.FileName(), saved);
    QCOMPARE(windows_->tournament.Kind(), FileKind::Table);
}

void TeamListTest::TablesOpenedWhileHiddenAreShownWhenTheWindowIs() {
    f2().close();
    ActivateForm1();
    // Longer than the limit for shown text, so the text on the screen differs from the name, and a
    // name rebuilt from the screen would be damaged.
    const std::string longName = std::string(ShownTextLimit + 10, 'L') + "end";
    Add("typed before");
    OpenTable("first.txt", {"North", "South"});
    // Two tables are opened while the window is hidden. The later one must win, and neither "typed
    // before" nor the first table's names may remain.
    OpenTable("second.txt", {"A", longName, Cp("Б")});
    // A game and its undo give the store new copies of the teams before the window shows.
    RecordByKeys(f1(), "A", "Б", "на своём", " 10");
    QCOMPARE(TakeErrors(), QStringList());
    ClickMenu(f1(), "UndoItem");
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, std::string());

    Click(Find<QPushButton>(f1(), "Button2"));
    QVERIFY(f2().isVisible());
    const QStringList second{"A", ToShownQString(longName), "Б"};
    QCOMPARE(ShownItems(), second);
    // The items carry the full names beside their shortened texts.
    QCOMPARE(ListedNames(ShownList()), (std::vector<std::string>{"A", longName, Cp("Б")}));

    // The list's Open adds to them, OK makes them the teams, and its undo leaves the list alone.
    const std::string list = dir_->File("more.txt");
    WriteBytes(list, "C\r\n");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(list));
    Click(Find<QPushButton>(f2(), "Open"));
    QCOMPARE(ShownItems(), second + QStringList{"C"});
    Click(Find<QPushButton>(f2(), "BOk"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 4);
    QCOMPARE(windows_->tournament.Store().Teams[1].nazv, longName);
    ClickMenu(f1(), "UndoItem");
    // The undo goes back to the store as it was just before OK. The list's Open had set it to the
    // one team of more.txt, hence 1 and not the 3 of the second table.
    QCOMPARE(windows_->tournament.Store().TeamCount, 1);
    QCOMPARE(ShownItems(), second + QStringList{"C"});

    // Hidden again, a new table replaces the list; Table > New empties it.
    f2().close();
    OpenTable("third.txt", {"X"});
    Click(Find<QPushButton>(f1(), "Button2"));
    QCOMPARE(ShownItems(), QStringList{"X"});
    f2().close();
    OpenTable("fourth.txt", {"Y"});
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("new.txt")));
    ClickMenu(f1(), "N10");
    Click(Find<QPushButton>(f1(), "Button2"));
    QCOMPARE(ShownItems(), QStringList());
}

// With the window in view an opened table replaces the names at once, without waiting for the next
// showing. The current row is cleared as well, since the item it stood for is gone; -1 is Qt's
// value for no current row.
void TeamListTest::TableOpenedWhileShownIsInTheListAtOnce() {
    Add("old");
    QListWidget* list = ShownList();
    list->setCurrentRow(0);
    OpenTable("two.txt", {"North", "South"});
    QVERIFY(f2().isVisible());
    QCOMPARE(ShownItems(), (QStringList{"North", "South"}));
    QCOMPARE(list->currentRow(), -1);
    // Hidden and shown again, it gains nothing twice.
    f2().close();
    Click(Find<QPushButton>(f1(), "Button2"));
    QCOMPARE(ShownItems(), (QStringList{"North", "South"}));
}

// Save writes to the name that Open set; the one queued answer was for Open. The file was read
// with bare line feeds and is written with CR LF, also after the last name.
void TeamListTest::SaveWritesListToItsName() {
    const std::string file = dir_->File("teams.txt");
    WriteBytes(file, "A\nB\n");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    Click(Find<QPushButton>(f2(), "Open"));
    Add("Ц");
    Click(Find<QPushButton>(f2(), "Save"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ReadBytes(file), Cp("A\r\nB\r\nЦ\r\n"));
    QCOMPARE(FileDialog::TheSeam().UnansweredCount(), 0);
}

// The current name belongs to a table, and writing bare names there would destroy its games, so
// Save asks for another name. Cancelling leaves the table's bytes as they were. Once a name is
// given, the list is written there and becomes the current file, with its kind changed to match.
void TeamListTest::SaveWhileNameIsTableAsksForListName() {
    ConfirmTeams(f2(), {"A", "B"});
    const std::string table = dir_->File("table.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(table));
    ClickMenu(f1(), "N7");
    const std::string tableBytes = ReadBytes(table);
    Click(Find<QPushButton>(f1(), "Button2"));
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    Click(Find<QPushButton>(f2(), "Save"));
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("SDList"));
    QCOMPARE(ReadBytes(table), tableBytes);
    const std::string list = dir_->File("list.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(list));
    Click(Find<QPushButton>(f2(), "Save"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ReadBytes(table), tableBytes);
    QCOMPARE(ReadBytes(list), std::string("A\r\nB\r\n"));
    QCOMPARE(windows_->tournament.FileName(), list);
    QCOMPARE(windows_->tournament.Kind(), FileKind::TeamList);
}

void TeamListTest::SaveWithoutNameIsIoError105() {
    Add("A");
    // Nothing has been opened or saved, so there is no name to write to, and the click ends in an
    // error.
    Click(Find<QPushButton>(f2(), "Save"));
    QCOMPARE(TakeErrors(), QStringList{"I/O error 105."});
}

void TeamListTest::CharacterOutsideCodePageCannotBeTyped() {
    Find<QLineEdit>(f2(), "Edit1")->clear();
    TypeText(Find<QLineEdit>(f2(), "Edit1"), "Ä中€№");
    // "€" and "№" have bytes in Windows-1251; "Ä" and "中" do not.
    QCOMPARE(Find<QLineEdit>(f2(), "Edit1")->text(), QStringLiteral("€№"));
    for (QComboBox* combo :
         {Find<QComboBox>(f1(), "CB1"), Find<QComboBox>(f1(), "CB2"), Find<QComboBox>(f1(), "CB3")}) {
        QVERIFY(combo->validator());
        QString text = QStringLiteral("Ä");
        int pos = 0;
        // Invalid makes a line edit refuse the input outright, where Intermediate would let it in.
        // validate takes both arguments by reference, so they have to be variables.
        QCOMPARE(combo->validator()->validate(text, pos), QValidator::Invalid);
    }
}

void TeamListTest::ControlCharacterCannotBePasted_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("code");
    for (const char* field : {"Edit1", "CB1", "CB2", "CB3"}) {
        // DEL and the C1 controls (0x98 is the one of them that Windows-1251 holds) are as
        // invisible as the codes below 32.
        for (int code : {10, 13, 26, 9, 1, 0x7f, 0x98, 0x80, 0x85, 0x9f}) {
            // Four fields with ten codes each make 40 rows. The code is printed in decimal, so
            // 0x98 in CB1 is the row "CB1 code 152".
            QTest::newRow(qPrintable(QStringLiteral("%1 code %2").arg(QLatin1String(field)).arg(code)))
                << QString::fromLatin1(field) << code;
        }
    }
}

void TeamListTest::ControlCharacterCannotBePasted() {
    QFETCH(QString, field);
    QFETCH(int, code);
    QLineEdit* edit = field == QStringLiteral("Edit1") ? Find<QLineEdit>(f2(), "Edit1")
                                                       : f1().findChild<QComboBox*>(field)->lineEdit();
    edit->setText(QStringLiteral("Old"));
    // With everything selected an accepted paste would replace "Old" completely.
    edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Spartak") + QChar(code) + QStringLiteral("Dinamo"));
    edit->paste();
    // The paste must be refused as a whole. Dropping just the control character would leave
    // "SpartakDinamo", two names run into one.
    QCOMPARE(edit->text(), QStringLiteral("Old"));
}

// The moc include after this is needed because a Q_OBJECT class is defined in a .cpp file; without
// it the meta-object through which Qt Test finds the slots would be undefined.
KORVALEN_UI_TEST_MAIN(TeamListTest)
#include "tst_teamlist.moc"
