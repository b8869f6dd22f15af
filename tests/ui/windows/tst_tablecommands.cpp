// The Table menu (New, Open, Save, Save as) with answered dialogs, and closing with unsaved games.

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "files/FileIo.h"
#include "support/FailingWriter.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/widgets/GridView.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {
// Two teams, one home game of North against South recorded, as the table file holds it.
const char* const TwoTeamTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                                 "2|South||1|2|0|\r\n";
} // namespace

// Runs the Table menu's commands and the closing of the main form against real files in a
// temporary directory. File dialogs and questions take their answers from queues filled
// beforehand, where an empty answer stands for a cancelled dialog. After each command the tests
// look at the tournament, the boxes and lists that follow it, the bytes on disk and the errors
// reported. Two rules run through them: a cancelled or failed command leaves the tournament as it
// was, and games count as unsaved until a regular file holds them.
class TableCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The directory is made first and removed last, so that no window outlives the place where
        // its files are.
        dirHolder_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        windows_.reset();
        dirHolder_.reset();
    }

    void NewCancelledChangesNothing();
    void NewAcceptedEmptiesTablesAndListsButKeepsTeams();
    void OpenDoneRebuildsTableAndLists();
    void OpenWhileTeamListShownRefreshesIt();
    void OpenCancelledChangesNothing();
    void OpenMissingFileKeepsTournament();
    void SaveWithoutNameIsIoError105();
    void SaveAsThenSaveWriteTheTable();
    void SaveAfterTeamListOpenAsksForTableName();
    void DialogsStartWithTheNameLastChosen();
    void CloseAsksOnlyWithUnsavedGames_data();
    void CloseAsksOnlyWithUnsavedGames();
    void SaveAsOntoADeviceLeavesTheGamesUnsaved_data();
    void SaveAsOntoADeviceLeavesTheGamesUnsaved();

private:
    TForm1& f1() { return windows_->f1(); }
    // Enters two teams and a 2:1 home win of Урал over Зенит. Three characters are typed into the
    // four places of the score, so the last stays blank and the score is " 2:1 ". The tournament
    // then has an unsaved game, but no file name unless the test gave it one.
    void RecordOneGame() {
        Click(Find<QPushButton>(f1(), "Button2"));
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 21");
        QCOMPARE(TakeErrors(), QStringList());
    }
    TempDir& Dir() { return *dirHolder_; }
    std::unique_ptr<TempDir> dirHolder_;
    std::unique_ptr<Windows> windows_;
};

void TableCommandsTest::NewCancelledChangesNothing() {
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N10");
    QVERIFY(!Find<QFrame>(f1(), "Panel1")->isEnabled());
    QVERIFY(windows_->tournament.FileName().empty());
    // New asks for a name through the same dialog as Save as.
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("SD"));
}

void TableCommandsTest::NewAcceptedEmptiesTablesAndListsButKeepsTeams() {
    RecordOneGame();
    // Fills the second grid too, so that finding it empty afterwards means something.
    ClickMenu(f1(), "N12");
    const QString file = QString::fromStdString(Dir().File("new.tab"));
    // The recorded game is unsaved, so New asks about it first; No goes on to the file dialog
    // without saving.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
    FileDialog::TheSeam().QueueAnswer(file);
    ClickMenu(f1(), "N10");
    QCOMPARE(TakeErrors(), QStringList());
    for (const StringGrid* grid : {&windows_->tournament.SG(), &windows_->tournament.SG2()}) {
        // Four columns without opponents, and two rows: the header and one blank row.
        QCOMPARE(grid->ColCount(), 4);
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(RowTexts(*grid, 0), (QStringList{"№", "Команда", "М", "О"}));
        QCOMPARE(RowTexts(*grid, 1), (QStringList{"", "", "", ""}));
    }
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 0);
    QCOMPARE(Find<QComboBox>(f1(), "CB2")->count(), 0);
    QCOMPARE(List1(windows_->f2())->count(), 0);
    // The teams are gone from the grids, boxes and list but not from the store, which the save
    // below relies on.
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.FileName(), file.toStdString());
    // The kept teams go into the newly named file.
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(ReadBytes(file.toStdString()).find(Cp("Урал")) != std::string::npos);
}

void TableCommandsTest::OpenDoneRebuildsTableAndLists() {
    const std::string file = Dir().File("two.txt");
    WriteBytes(file, TwoTeamTable);
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    ClickMenu(f1(), "N5");
    QCOMPARE(TakeErrors(), QStringList());
    // The panel is disabled at the start; opening a table with teams has to enable it.
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.FileName(), file);
    const StringGrid& sg = windows_->tournament.SG();
    // Each team adds a column headed by its number: 4 + 2 = 6.
    QCOMPARE(RowTexts(sg, 0), (QStringList{"№", "Команда", "1", "2", "М", "О"}));
    QCOMPARE(RowTexts(sg, 1), (QStringList{"1", "North", "", "2:1", "2:1", "3"}));
    // The file gives the game only in North's row. South's cell stays empty, and its 1:2 comes
    // from the totals 1 and 2.
    QCOMPARE(RowTexts(sg, 2), (QStringList{"2", "South", "", "", "1:2", "0"}));
    // The view has no widths of its own to defend: each must equal the width the grid worked out.
    for (int c = 0; c < sg.ColCount(); ++c) {
        QCOMPARE(Find<GridView>(f1(), "SG")->columnWidth(c), sg.ColWidth(c));
    }
    // Widths are measured in SG's own font: the widest text of column 1 is its header.
    const StringGrid::MeasureFn measure = GridView::FontMeasure(Find<GridView>(f1(), "SG")->font());
    // The wider of the header and the longest name, plus 5. South is left out because it must not
    // be wider than the header.
    QCOMPARE(windows_->tournament.SG().ColWidth(1), std::max(measure(Cp("Команда")), measure("North")) + 5);
    for (QComboBox* combo : {Find<QComboBox>(f1(), "CB1"), Find<QComboBox>(f1(), "CB2")}) {
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("South"));
    }
    QCOMPARE(List1(windows_->f2())->count(), 2);
    // The next Open starts with the file just opened.
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N5");
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("OD1"));
    QCOMPARE(FileDialog::TheSeam().LastAsked().startName, QString::fromStdString(file));
}

void TableCommandsTest::OpenWhileTeamListShownRefreshesIt() {
    Click(Find<QPushButton>(f1(), "Button2"));
    // Put into the list by hand and never confirmed, so the tournament does not know them. Opening
    // must replace them: two entries, not five.
    List1(windows_->f2())->addItems({"old 1", "old 2", "old 3"});
    const std::string file = Dir().File("two.txt");
    WriteBytes(file, TwoTeamTable);
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    ClickMenu(f1(), "N5");
    QVERIFY(windows_->f2().isVisible());
    QListWidget* list = List1(windows_->f2());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("North"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("South"));
}

void TableCommandsTest::OpenCancelledChangesNothing() {
    const std::string file = Dir().File("two.txt");
    WriteBytes(file, TwoTeamTable);
    // A real table is opened first, so that a cancel which emptied or reloaded something would
    // show.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    ClickMenu(f1(), "N5");
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N5");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(windows_->tournament.SG().ColCount(), 6);
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 2);
    QCOMPARE(List1(windows_->f2())->count(), 2);
}

void TableCommandsTest::OpenMissingFileKeepsTournament() {
    RecordOneGame();
    const std::string saved = Dir().File("saved.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    // Kept to be compared with the file after the failed opening and a further save.
    const std::string bytes = ReadBytes(saved);

    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(Dir().File("missing.txt")));
    ClickMenu(f1(), "N5");
    QCOMPARE(TakeErrors(), QStringList{"File not found."});
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    // The name must not move to the missing file, or the next save would go there.
    QCOMPARE(windows_->tournament.FileName(), saved);
    // The blanks show that this is still the recorded game: a score read from a file appears
    // without them, as in OpenDoneRebuildsTableAndLists().
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), QStringLiteral(" 2:1 "));
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 2);
    // A Save right after the failure writes the tournament, not an empty table.
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ReadBytes(saved), bytes);
}

void TableCommandsTest::SaveWithoutNameIsIoError105() {
    ClickMenu(f1(), "N6");
    // Without a name, Save ends in this error and does not turn to the dialog, as it does after a
    // team list was opened.
    QCOMPARE(TakeErrors(), QStringList{"I/O error 105."});
    QCOMPARE(FileDialog::TheSeam().UnansweredCount(), 0);
}

void TableCommandsTest::SaveAsThenSaveWriteTheTable() {
    RecordOneGame();
    QVERIFY(windows_->tournament.IsModified());
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N7");
    // A cancelled Save as gives the tournament no name and keeps the game unsaved.
    QVERIFY(windows_->tournament.FileName().empty());
    const std::string file = Dir().File("table.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(!windows_->tournament.IsModified());
    // The game stands once, in the winner's row, with the blanks of the typed score. The totals
    // follow: goals for, goals against, points.
    QCOMPARE(ReadBytes(file), Cp("1|Урал|\\Зенит! 2:1 \\|2|1|3|\r\n2|Зенит||1|2|0|\r\n"));
    // The panel still holds the teams, field and score, so the button records the game a second
    // time and the totals double to 4, 2 and 6.
    Click(Find<QPushButton>(f1(), "BitBtn1")); // the same game again
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(), QStringList());
    // With one byte a letter, 40 is the whole expected row: 7 for number and name, 12 for each
    // game, 2 for the closing strokes and 7 for the totals. The line end and the second team are
    // left out.
    QCOMPARE(ReadBytes(file).substr(0, 40), Cp("1|Урал|\\Зенит! 2:1 \\Зенит! 2:1 \\\\|4|2|6|").substr(0, 40));
    QCOMPARE(FileDialog::TheSeam().UnansweredCount(), 0);
}

void TableCommandsTest::SaveAfterTeamListOpenAsksForTableName() {
    const std::string list = Dir().File("teams.txt");
    WriteBytes(list, "North\r\nSouth\r\n");
    Click(Find<QPushButton>(f1(), "Button2"));
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(list));
    Click(Find<QPushButton>(windows_->f2(), "Open"));
    QCOMPARE(TakeErrors(), QStringList());
    // The kind tells Save that the current name belongs to a list of teams and not to a table.
    QCOMPARE(windows_->tournament.Kind(), FileKind::TeamList);
    // Table > Save must not write the table over the team list: it asks, and a cancel writes nothing.
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N6");
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("SD"));
    QCOMPARE(ReadBytes(list), std::string("North\r\nSouth\r\n"));
    const std::string table = Dir().File("table.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(table));
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ReadBytes(list), std::string("North\r\nSouth\r\n"));
    QCOMPARE(ReadBytes(table), std::string("0|North||0|0|0|\r\n1|South||0|0|0|\r\n"));
    QCOMPARE(windows_->tournament.FileName(), table);
    // From here on Save writes to the table without asking.
    QCOMPARE(windows_->tournament.Kind(), FileKind::Table);
}

void TableCommandsTest::DialogsStartWithTheNameLastChosen() {
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N5");
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("OD1"));
    QCOMPARE(FileDialog::TheSeam().LastAsked().startName, QStringLiteral("*.txt"));
    // The two dialogs start differently: the opening one with a pattern, the saving one with
    // nothing.
    QCOMPARE(windows_->question.SD().StartName(), QString());
    const QString first = QString::fromStdString(Dir().File("a.txt"));
    FileDialog::TheSeam().QueueAnswer(first);
    // New and Save as share one dialog, so the name given here is the one Save as starts with.
    ClickMenu(f1(), "N10");
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N7");
    QCOMPARE(FileDialog::TheSeam().LastAsked().startName, first);
    // A cancelled dialog keeps the name it started with.
    QCOMPARE(windows_->question.SD().StartName(), first);
    // OD1 still starts with its own first name.
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N5");
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("OD1"));
    QCOMPARE(FileDialog::TheSeam().LastAsked().startName, QStringLiteral("*.txt"));
}

void TableCommandsTest::CloseAsksOnlyWithUnsavedGames_data() {
    QTest::addColumn<bool>("recordGame");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer"); // QuestionBox::Answer, -1 for no question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("fileWritten");
    // Without an unsaved game the form closes unasked, name or no name.
    QTest::newRow("nothing unsaved") << false << false << -1 << true << false;
    QTest::newRow("yes with a name saves and closes")
        << true << true << int(QuestionBox::Answer::Yes) << true << true;
    // Yes leads to a save, which needs a name. When that dialog is cancelled nothing has been
    // saved, so the form must stay open.
    QTest::newRow("yes without a name asks; cancelled stays")
        << true << false << int(QuestionBox::Answer::Yes) << false << false;
    QTest::newRow("no closes unsaved") << true << true << int(QuestionBox::Answer::No) << true << false;
    QTest::newRow("cancel stays") << true << true << int(QuestionBox::Answer::Cancel) << false << false;
}

void TableCommandsTest::CloseAsksOnlyWithUnsavedGames() {
    QFETCH(bool, recordGame);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, fileWritten);
    const std::string file = Dir().File("close.txt");
    // The name comes first: New empties the tables and would ask about a game already recorded. It
    // does not create the file, so in the No and Cancel rows the file must still be missing.
    if (named) {
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
        ClickMenu(f1(), "N10");
    }
    if (recordGame) {
        RecordOneGame();
    }
    if (answer >= 0) {
        QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer(answer));
    }
    // For the row that answers Yes without a name; the row with nothing unsaved leaves this answer
    // unused.
    if (!named) {
        FileDialog::TheSeam().QueueAnswer(std::nullopt);
    }
    QCloseEvent close;
    // Delivered directly and handled before the call returns, so the event can be read at once. A
    // new QCloseEvent counts as accepted, and the form has to refuse it to stay open.
    QApplication::sendEvent(&f1(), &close);
    QCOMPARE(close.isAccepted(), closes);
    // One question for the whole run also shows that naming the tournament at the start asked
    // nothing.
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), answer >= 0 ? 1 : 0);
    if (answer >= 0) {
        QVERIFY(QuestionBox::TheSeam().LastAsked().text.contains(QStringLiteral("Сохранить")));
    }
    QCOMPARE(QFileInfo::exists(QString::fromStdString(file)), fileWritten);
    QCOMPARE(TakeErrors(), QStringList());
}

// A device keeps nothing of what is written to it: a save there is refused, the games stay unsaved
// and closing still asks.
void TableCommandsTest::SaveAsOntoADeviceLeavesTheGamesUnsaved_data() {
    QTest::addColumn<QString>("device");
    QTest::newRow("/dev/null") << "/dev/null";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("/dev/urandom") << "/dev/urandom";
}

void TableCommandsTest::SaveAsOntoADeviceLeavesTheGamesUnsaved() {
    QFETCH(QString, device);
    // A platform without these device files skips the row instead of failing it.
    if (!QFileInfo::exists(device)) {
        QSKIP("no such device here");
    }
    RecordOneGame();
    FileDialog::TheSeam().QueueAnswer(device);
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(),
             QStringList{QStringLiteral("В \"%1\" нельзя сохранить: это устройство, а не обычный файл.").arg(device)});
    // The refused save must not clear the mark, since closing relies on it to ask.
    QVERIFY(windows_->tournament.IsModified());
    // Clears what was asked before, so that the count of 1 below is the question from closing.
    QuestionBox::TheSeam().Reset();
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Cancel);
    QCloseEvent close;
    QApplication::sendEvent(&f1(), &close);
    QVERIFY(!close.isAccepted());
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 1);
}

// As the Q_OBJECT class is declared in this .cpp, its meta-object code has to be included below.
KORVALEN_UI_TEST_MAIN(TableCommandsTest)
#include "tst_tablecommands.moc"
