// The windows on games as records: the new items of "Правка" and "Команда", SG's context menu, the
// correction dialog, the "Игры" window, and the own file through Open and Save as.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "document/Tournament.h"
#include "gamefile/TournamentFile.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/GridTableModel.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/windows/GameDialog.h"
#include "ui/windows/GameMenus.h"
#include "ui/windows/GamesWindow.h"
#include "ui/windows/ReadingDialog.h"
#include "ui/windows/TeamDialog.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// Drives the real windows over a three-team tournament and checks how single games and teams are
// corrected, removed, listed and saved in the tournament's own file format. A test queues answers
// in a dialog's seam, clicks a menu item by its object name, and then compares the grid, the store
// or the file on disk with what it expects. The answers have to be queued before the click,
// because the command asks for them while it runs. The seam also keeps what each dialog was opened
// with, so a test can check the question as well as its effect. Errors collect until TakeErrors
// fetches them, which is why most steps end by comparing that list.
QStringList ItemNames(QMenu* menu) {
    QStringList names;
    for (QAction* action : menu->actions()) {
        names << action->objectName();
    }
    return names;
}

// Like ItemNames, this keeps the menu's order and includes separators, since QMenu::actions()
// returns them too. A separator would appear as an extra entry, so an exact comparison of the list
// also fixes where separators may not stand.
QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text();
    }
    return texts;
}

// Makes SG's current cell the one at grid (col, row), as a click on it does.
void PickCell(TForm1& form, int col, int row) {
    // The model leaves out the grid's fixed rows, so the row is shifted while the column is not.
    // With one fixed row, grid cell (3, 1) becomes model row 0, column 3, the result of the first
    // team against the second.
    GridView* sg = Find<GridView>(form, "SG");
    sg->setCurrentIndex(sg->model()->index(row - sg->GridModel()->Grid().FixedRows(), col));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and around each data row. A slot whose name ends in _data is not a test itself: it supplies
// the rows for the test of the same name, so the two names must stay in step.
class GameFileWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void TheNewItemsComeAfterTheSpecifiedOnes();
    void TheCorrectionDialogStartsWithTheGame_data();
    void TheCorrectionDialogStartsWithTheGame();
    void ChangeGameCorrectsTheGameOfTheCurrentCell();
    void ARefusedCorrectionIsAskedAgainWithWhatWasTyped();
    void TheGamesWindowListsFiltersAndRemoves();
    void ATableThatCannotTellAsksHowToReadIt();
    void TheReadingDialogWrapsItsLongLines();
    void SaveAsTheOwnFileKeepsEveryGameOnDiskWithNoQuestion();
    void SaveAsTheOwnFileKeepsWhatTheWindowsShow();
    void SavingAsTheOwnFileShowsItsProgressAndMayBeStopped();
    void SaveAfterNewUnderTheOwnFileNameWritesTheOwnFile();
    void ANameTypedWithTheOwnExtensionIsTheOwnFileUnderEitherFilter_data();
    void ANameTypedWithTheOwnExtensionIsTheOwnFileUnderEitherFilter();
    void AnOwnFileInUseIsOfferedReadOnly();
    void WithdrawingATeamNamesHowManyGamesGo();
    void ARefusedTeamNameIsAskedAgainWithWhatWasTyped_data();
    void ARefusedTeamNameIsAskedAgainWithWhatWasTyped();
    void ATeamDialogShowsItsWholeTitle_data();
    void ATeamDialogShowsItsWholeTitle();

private:
    // Valid only between init and cleanup, since windows_ is null outside them. The same holds for
    // f2 and menus.
    TForm1& f1() { return windows_->f1(); }
    TForm2& f2() { return windows_->f2(); }
    // Found by object name and dereferenced at once, so the main form must own a GameMenus with
    // exactly this name.
    GameMenus& menus() { return *f1().findChild<GameMenus*>(QStringLiteral("GameMenus")); }
    std::unique_ptr<Windows> windows_;
    // A fresh directory for each test, so files written by one cannot be found by the next. It
    // outlives the windows: cleanup drops those first, and the directory goes only when init
    // replaces it or the fixture is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Leaves each test with Урал, Зенит and Торпедо as teams 0, 1 and 2. In SG, team t has row t + 1
// and column t + 2, so Урал against Зенит is column 3, row 1; the goals are in column 5 and the
// points in column 6.
void GameFileWindowsTest::init() {
    windows_ = std::make_unique<Windows>();
    dir_ = std::make_unique<QTemporaryDir>();
    for (auto* seam : {&GameDialog::TheSeam()}) {
        // The seams are reached through static functions and outlive the windows, so answers or
        // records left by an earlier test must be cleared here. SetNeverShow comes after Reset so
        // that the setting belongs to the state the test starts from.
        seam->Reset();
        seam->SetNeverShow(true);
    }
    ReadingDialog::TheSeam().Reset();
    ReadingDialog::TheSeam().SetNeverShow(true);
    TeamDialog::TheSeam().Reset();
    TeamDialog::TheSeam().SetNeverShow(true);
    Click(Find<QPushButton>(f1(), "Button2"));
    ConfirmTeams(f2(), {"Урал", "Зенит", "Торпедо"});
    QCOMPARE(TakeErrors(), QStringList());
}

// The windows go before the directory does, so a tournament that still has its own file open in
// dir_ lets go of it first.
void GameFileWindowsTest::cleanup() {
    windows_.reset();
}

void GameFileWindowsTest::TheNewItemsComeAfterTheSpecifiedOnes() {
    auto* edit = f1().menuBar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
    QCOMPARE(ItemNames(edit), (QStringList{"UndoItem", "RedoItem", "ChangeGameItem", "RemoveGameItem", "GamesItem"}));
    // The first two texts are left out because the undo item's text depends on the last change, as
    // ChangeGameCorrectsTheGameOfTheCurrentCell shows.
    QCOMPARE(ItemTexts(edit).mid(2), (QStringList{"Изменить игру…", "Удалить игру", "Игры"}));
    auto* team = f1().menuBar()->findChild<QMenu*>(QStringLiteral("N2"));
    QCOMPARE(ItemNames(team), (QStringList{"N8", "N9", "AddTeamItem", "RenameTeamItem", "WithdrawTeamItem"}));
    QCOMPARE(ItemTexts(team),
             (QStringList{"Добавить", "Удалить", "Добавить в турнир…", "Переименовать…", "Снять с турнира…"}));
    // Nothing to change before a cell with a game is current.
    QVERIFY(!Find<QAction>(f1(), "ChangeGameItem")->isEnabled());
}

void GameFileWindowsTest::TheCorrectionDialogStartsWithTheGame_data() {
    QTest::addColumn<QString>("score");
    // Each score has five characters: two for the first number, a colon, and two for the second.
    // The rows vary where the blanks stand, as in "3 :1 " and " 1: 3", and include a leading zero,
    // so any trimming or reformatting in the dialog would show up.
    for (const char* score : {" 3:1 ", "12:03", "3 :1 ", " 1: 3", "10:9 "}) {
        QTest::newRow(score) << QString::fromLatin1(score);
    }
}

// What the dialog gives back unchanged is the game as it was: every score shape survives the edit.
void GameFileWindowsTest::TheCorrectionDialogStartsWithTheGame() {
    QFETCH(QString, score);
    const GameInput game{Cp("Зенит"), Cp("Торпедо"), Cp("на чужом"), score.toStdString()};
    // Built directly and not through the menu, so the seam takes no part. The dialog is read
    // without being shown.
    GameDialog dialog(&f1(), windows_->tournament.TeamNameViews(), game);
    QCOMPARE(dialog.Winner()->currentText(), QStringLiteral("Зенит"));
    QCOMPARE(dialog.Loser()->currentText(), QStringLiteral("Торпедо"));
    QCOMPARE(dialog.Field()->currentText(), QStringLiteral("на чужом"));
    // The score must come back with its blanks: " 3:1 " and "3 :1 " are the same result but
    // different recorded text.
    QCOMPARE(dialog.Score()->ScoreQText(), score);
    const GameInput back = dialog.Input();
    QCOMPARE(back.winner, game.winner);
    QCOMPARE(back.loser, game.loser);
    QCOMPARE(back.field, game.field);
    QCOMPARE(back.score, game.score);
}

void GameFileWindowsTest::ChangeGameCorrectsTheGameOfTheCurrentCell() {
    // The score is typed without its colon, which the edit supplies: " 31" becomes " 3:1 ". A home
    // win is written only in the winner's row, hence column 3, row 1.
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), QStringLiteral(" 3:1 "));
    PickCell(f1(), 3, 1);
    QVERIFY(Find<QAction>(f1(), "ChangeGameItem")->isEnabled());
    // The correction changes everything at once: the winner, the field and the score. This way,
    // traces of the old game left in either team's row would be seen below.
    GameDialog::TheSeam().QueueAnswer(GameInput{Cp("Зенит"), Cp("Урал"), Cp("на нейтральном"), " 2:0 "});
    ClickMenu(f1(), "ChangeGameItem");
    QCOMPARE(TakeErrors(), QStringList());
    // The dialog started with the game as it was recorded.
    const GameInput asked = GameDialog::TheSeam().LastAsked();
    QCOMPARE(asked.winner, Cp("Урал"));
    QCOMPARE(asked.loser, Cp("Зенит"));
    QCOMPARE(asked.field, Cp("на своём"));
    QCOMPARE(asked.score, std::string(" 3:1 "));
    // A neutral game fills both teams' cells. Зенит, the new winner, has " 2:0 " as typed, while
    // Урал has it turned round and without blanks, "0:2". The goals and points are worked out
    // anew: Урал falls from 3 points to 0.
    QCOMPARE(RowTexts(windows_->tournament.SG(), 1), (QStringList{"1", "Урал", "", "0:2", "", "0:2", "0"}));
    QCOMPARE(RowTexts(windows_->tournament.SG(), 2), (QStringList{"2", "Зенит", " 2:0 ", "", "", "2:0", "3"}));
    QCOMPARE(Find<QAction>(f1(), "UndoItem")->text(), QStringLiteral("Отменить: исправление: игра Зенит — Урал 2:0"));
    ClickMenu(f1(), "UndoItem");
    // One undo takes back the whole correction, although it touched two rows. The old home win
    // again stands in column 3 of Урал's row, with 3:1 goals and 3 points.
    QCOMPARE(RowTexts(windows_->tournament.SG(), 1), (QStringList{"1", "Урал", "", " 3:1 ", "", "3:1", "3"}));

    // "Удалить игру" on the same cell.
    PickCell(f1(), 3, 1);
    ClickMenu(f1(), "RemoveGameItem");
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), QString());
    // The game must leave the team's stored history and not just the grid, because the history is
    // where the game is kept.
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, std::string());
}

// A correction the tournament refuses (here a blank score) is told and the dialog comes back with
// what the user typed, so nothing typed is lost; the game changes only once a correction is taken.
void GameFileWindowsTest::ARefusedCorrectionIsAskedAgainWithWhatWasTyped() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    PickCell(f1(), 3, 1);
    const GameInput blank{Cp("Зенит"), Cp("Урал"), Cp("на своём"), "  :  "};
    // The answers are taken in the order they are queued: the blank score first, which is refused,
    // then the one that is accepted. A single click on the menu item uses both.
    GameDialog::TheSeam().QueueAnswer(blank);
    GameDialog::TheSeam().QueueAnswer(GameInput{Cp("Зенит"), Cp("Урал"), Cp("на своём"), " 2:0 "});
    ClickMenu(f1(), "ChangeGameItem");
    QCOMPARE(TakeErrors(), QStringList{QStringLiteral("'' is not a valid integer value.")});
    const std::vector<GameInput> asked = GameDialog::TheSeam().TakeAsked();
    // The first record is the game as it stood and the second is the dialog opened again after the
    // refusal. TakeAsked also empties the records, so the count further down starts from zero and
    // is 2 again, not 4.
    QCOMPARE(asked.size(), std::size_t(2));
    QCOMPARE(asked[1].winner, blank.winner);
    QCOMPARE(asked[1].loser, blank.loser);
    QCOMPARE(asked[1].field, blank.field);
    QCOMPARE(asked[1].score, blank.score);
    QCOMPARE(RowTexts(windows_->tournament.SG(), 2), (QStringList{"2", "Зенит", " 2:0 ", "", "", "2:0", "3"}));

    // Refused and then given up: the game stays as it was.
    PickCell(f1(), 2, 2);
    GameDialog::TheSeam().QueueAnswer(blank);
    // An empty answer stands for giving the dialog up. It adds no error of its own, so just the
    // one from the blank score is expected.
    GameDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "ChangeGameItem");
    QCOMPARE(TakeErrors().size(), 1);
    QCOMPARE(GameDialog::TheSeam().TakeAsked().size(), std::size_t(2));
    QCOMPARE(RowTexts(windows_->tournament.SG(), 2), (QStringList{"2", "Зенит", " 2:0 ", "", "", "2:0", "3"}));
}

void GameFileWindowsTest::TheGamesWindowListsFiltersAndRemoves() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    RecordByKeys(f1(), "Торпедо", "Зенит", "на чужом", " 10");
    ClickMenu(f1(), "GamesItem");
    // The window is taken after the menu item has been clicked, and the checks below are made on
    // that same window.
    GamesWindow& games = menus().Games();
    QVERIFY(games.isVisible());
    QVERIFY(games.isWindow());
    QCOMPARE(games.windowTitle(), QStringLiteral("Игры"));
    QTableView* list = games.List();
    QCOMPARE(list->model()->rowCount(), 2);
    // Newest first.
    QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("Торпедо"));
    QVERIFY(games.Source()->text().contains(QStringLiteral("по правилу")));
    QCOMPARE(games.TeamFilter()->currentText(), QStringLiteral("Все команды"));
    // Three teams and the entry for all of them make 4. Team t is therefore at index t + 1, and
    // index 1 is Урал.
    QCOMPARE(games.TeamFilter()->count(), 4);
    games.TeamFilter()->setCurrentIndex(1);
    QCOMPARE(games.TeamFilter()->currentText(), QStringLiteral("Урал"));
    QCOMPARE(list->model()->rowCount(), 1);
    // The remove button acts on the selected row, so a row has to be selected before the button
    // can be expected to be enabled.
    list->selectRow(0);
    QVERIFY(games.RemoveButton()->isEnabled());
    Click(games.RemoveButton());
    QCOMPARE(TakeErrors(), QStringList());
    // The list follows the removal while the filter stays on Урал, whose only game is gone. Going
    // back to index 0 shows the one game left, Торпедо against Зенит.
    QCOMPARE(list->model()->rowCount(), 0);
    games.TeamFilter()->setCurrentIndex(0);
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(windows_->tournament.Store().Teams[0].ochki, std::string("0"));
}

void GameFileWindowsTest::ATableThatCannotTellAsksHowToReadIt() {
    // A neutral game is written in both teams' histories, and two games, one on each side's field,
    // can leave the same record. The table alone therefore cannot tell one game from two, and the
    // user has to be asked.
    RecordByKeys(f1(), "Урал", "Зенит", "на нейтральном", " 31");
    PickCell(f1(), 3, 1);
    ReadingDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "ChangeGameItem");
    // Giving up the reading question stops the whole command: the game dialog is not reached.
    QCOMPARE(GameDialog::TheSeam().Asked().size(), std::size_t(0));
    const QStringList places = ReadingDialog::TheSeam().LastAsked();
    QVERIFY(places.join(QLatin1Char('\n')).contains(QStringLiteral("«Урал» — «Зенит» 3:1")));

    // Read as one neutral game: it is one game to change.
    ReadingDialog::TheSeam().QueueAnswer(ReadingChoices{{static_cast<int>(places.size()) - 1}});
    GameDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "ChangeGameItem");
    QCOMPARE(GameDialog::TheSeam().LastAsked().field, Cp("на нейтральном"));
    // One game and not two: the reading chosen above joins the records in both histories into a
    // single neutral game.
    QCOMPARE(windows_->tournament.Games().games.size(), std::size_t(1));
}

// Every place the table cannot tell is read whole in the dialog's width: no line runs out of sight
// behind a scroll bar.
void GameFileWindowsTest::TheReadingDialogWrapsItsLongLines() {
    TableReading reading;
    for (int i = 0; i < 3; ++i) {
        ReadingAmbiguity place;
        place.kind = ReadingAmbiguity::Kind::MirroredPair;
        // The text has to be much longer than a line of the dialog, or the height check below
        // would have nothing to prove.
        place.text = Cp("«Спартак Москва» — «Ротор» 2:1: по правилу две игры, по одной на поле каждой, но это "
                        "может быть и одна игра на нейтральном поле, записанная в обеих историях");
        reading.ambiguities.push_back(place);
    }
    ReadingDialog dialog(&f1(), reading, ReadingChoices{});
    dialog.show();
    // The rows get their final geometry only once the dialog is laid out on screen, so it is
    // really shown here and measured after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* places = dialog.Places();
    // A maximum of 0 means there is nothing to scroll to sideways. That alone would also hold for
    // a text cut short, so each row must in addition be taller than one line of the font, which
    // shows that it wrapped.
    QCOMPARE(places->horizontalScrollBar()->maximum(), 0);
    for (int row = 0; row < places->count(); ++row) {
        const QRect shown = places->visualItemRect(places->item(row));
        QVERIFY2(shown.right() <= places->viewport()->width(), qPrintable(QString::number(shown.width())));
        QVERIFY(shown.height() > places->fontMetrics().height());
    }
}

void GameFileWindowsTest::SaveAsTheOwnFileKeepsEveryGameOnDiskWithNoQuestion() {
    // The name is given without an extension. The filter chosen decides the format, and the
    // extension is added: "кубок" becomes "кубок.korvalen".
    const QString path = dir_->filePath(QStringLiteral("кубок"));
    FileDialog::TheSeam().QueueAnswer(path, QStringLiteral("Турнир Korvalen (*.korvalen)"));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(windows_->tournament.IsOwnFile());
    const std::string file = FileSystemName(path + QStringLiteral(".korvalen"));
    QCOMPARE(windows_->tournament.FileName(), file);
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    // With the own file a recorded game goes to disk at once, so the tournament is unmodified
    // without a Save.
    QVERIFY(!windows_->tournament.IsModified());
    Season season;
    // The file is read into a separate Season while the window still has it, so the game is
    // counted from the disk and not from the window's memory.
    TournamentFile::Open(file, true, season);
    QCOMPARE(season.Games().size(), std::size_t(1));
    // Clears the questions asked so far, so that the count after close() covers closing alone.
    QuestionBox::TheSeam().Reset();
    QVERIFY(f1().close());
    QCOMPARE(QuestionBox::TheSeam().Asked().size(), std::size_t(0));
}

// Save as keeps what the game entry and the team list show, whichever format it writes: the teams
// are the same, only the file changed.
void GameFileWindowsTest::SaveAsTheOwnFileKeepsWhatTheWindowsShow() {
    auto* cb1 = Find<QComboBox>(f1(), "CB1");
    auto* cb2 = Find<QComboBox>(f1(), "CB2");
    cb1->setEditText(QStringLiteral("Торпедо"));
    // A beginning of a name, not a team: text only half typed must survive the save as well.
    // setEditText changes the text without choosing an item.
    cb2->setEditText(QStringLiteral("Ур"));
    const auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    const auto listed = [this] {
        QStringList texts;
        QListWidget* list = List1(f2());
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    };
    // Both are read before the save. Afterwards CB2 is compared with the items read from CB1 too,
    // since the two boxes offer the same teams.
    const QStringList choices = items(cb1);
    const QStringList list = listed();
    FileDialog::TheSeam().QueueAnswer(dir_->filePath(QStringLiteral("кубок.korvalen")),
                                      QStringLiteral("Турнир Korvalen (*.korvalen)"));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(windows_->tournament.IsOwnFile());
    QCOMPARE(cb1->currentText(), QStringLiteral("Торпедо"));
    QCOMPARE(cb2->currentText(), QStringLiteral("Ур"));
    QCOMPARE(items(cb1), choices);
    QCOMPARE(items(cb2), choices);
    QCOMPARE(listed(), list);
}

// "Отмена" in the progress of writing the own file leaves the table file as the tournament's and
// writes nothing.
void GameFileWindowsTest::SavingAsTheOwnFileShowsItsProgressAndMayBeStopped() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    const QString path = dir_->filePath(QStringLiteral("кубок.korvalen"));
    // Empties the records of earlier progress dialogs, so the comparison below sees only the one
    // for this save.
    ProgressDialog::TheSeam().TakeAsked();
    // An answer of 0 stops the writing, and -1, used further down, lets it run to the end.
    ProgressDialog::TheSeam().QueueAnswer(0);
    FileDialog::TheSeam().QueueAnswer(path, QStringLiteral("Турнир Korvalen (*.korvalen)"));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ProgressDialog::TheSeam().TakeAsked(), std::vector<QString>{QStringLiteral("Запись турнира…")});
    QVERIFY(!windows_->tournament.IsOwnFile());
    QVERIFY(windows_->tournament.IsModified());
    // The whole directory must be empty, so a partly written or temporary file left behind would
    // fail as well.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());

    // Let run, it writes the file.
    ProgressDialog::TheSeam().QueueAnswer(-1);
    FileDialog::TheSeam().QueueAnswer(path, QStringLiteral("Турнир Korvalen (*.korvalen)"));
    ClickMenu(f1(), "N7");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(windows_->tournament.IsOwnFile());
    Season season;
    TournamentFile::Open(FileSystemName(path), true, season);
    // The game was recorded before the own file existed, so the save has to carry over what is
    // already in the tournament, not just later changes.
    QCOMPARE(season.Games().size(), std::size_t(1));
}

// A table file under the own file's name is refused by every Open: Save writes what the name
// asks for, as Save as does.
void GameFileWindowsTest::SaveAfterNewUnderTheOwnFileNameWritesTheOwnFile() {
    const QString path = dir_->filePath(QStringLiteral("кубок.korvalen"));
    // The name asks for the own format while the filter asks for a table. The checks below expect
    // the name to win.
    FileDialog::TheSeam().QueueAnswer(path, QStringLiteral("*.txt"));
    ClickMenu(f1(), "N10");
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(), QStringList());
    const std::string file = FileSystemName(path);
    QVERIFY(FormatOfFile(file) == TournamentFormat::Own);
    QVERIFY(windows_->tournament.IsOwnFile());
    QCOMPARE(windows_->tournament.FileName(), file);
    Season season;
    TournamentFile::Open(file, true, season);
    // The three teams confirmed in init are still there after New, so games can be recorded and
    // saved without confirming the teams again.
    QCOMPARE(season.TeamCount(), 3);
    QCOMPARE(season.Games().size(), std::size_t(1));

    // Opened again, the file shows the game.
    f1().OpenTableFile(path);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), QStringLiteral(" 3:1 "));
}

namespace {

// What the system's save dialog gives back for a name typed under `filter`: Windows' adds the
// filter's extension to a name whose extension is another that it knows no program for.
QString ReturnedBySaveDialog(const QString& typed, [[maybe_unused]] const QString& filter) {
#ifdef Q_OS_WIN
    // On Windows "кубок.korvalen" typed under the table filter comes back as "кубок.korvalen.txt",
    // and "кубок" as "кубок.txt". A name that already ends in the filter's extension is left
    // alone. On other platforms the filter plays no part.
    const QString extension = filter == QStringLiteral("*.txt") ? QStringLiteral(".txt") : QStringLiteral(".korvalen");
    if (!typed.endsWith(extension)) {
        return typed + extension;
    }
#endif
    return typed;
}

} // namespace

void GameFileWindowsTest::ANameTypedWithTheOwnExtensionIsTheOwnFileUnderEitherFilter_data() {
    QTest::addColumn<QString>("command"); // N7: Save as; N10: New, then a game and Save
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("own");
    const QString table = QStringLiteral("*.txt");
    const QString own = QStringLiteral("Турнир Korvalen (*.korvalen)");
    QTest::newRow("Save as, the table file's filter") << "N7" << "кубок.korvalen" << table << true;
    QTest::newRow("Save as, the own file's filter") << "N7" << "кубок.korvalen" << own << true;
    QTest::newRow("New, the table file's filter") << "N10" << "кубок.korvalen" << table << true;
    // The counterpart of the rows above: a name without the own extension stays a table, so the
    // rule does not turn every name into an own file.
    QTest::newRow("Save as, a table's name") << "N7" << "кубок" << table << false;
}

void GameFileWindowsTest::ANameTypedWithTheOwnExtensionIsTheOwnFileUnderEitherFilter() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(bool, own);
    const QString returned = dir_->filePath(ReturnedBySaveDialog(typed, filter));
    FileDialog::TheSeam().QueueAnswer(returned, filter);
    ClickMenu(f1(), command.toLatin1().constData());
    // The rows for New go on to record a game and save, so that there is a file on disk whose name
    // and format can be checked.
    if (command == QStringLiteral("N10")) {
        RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
        ClickMenu(f1(), "N6");
    }
    QCOMPARE(TakeErrors(), QStringList());
    // For the own format the name typed is expected, not the one returned: on Windows the first
    // row gets back "кубок.korvalen.txt" but must write "кубок.korvalen". A table keeps the name
    // as the dialog returned it.
    const std::string file = FileSystemName(own ? dir_->filePath(typed) : returned);
    QCOMPARE(windows_->tournament.FileName(), file);
    QCOMPARE(windows_->tournament.IsOwnFile(), own);
    QVERIFY(FormatOfFile(file) == (own ? TournamentFormat::Own : TournamentFormat::Table));
    // Nothing was written under the name the dialog gave back when that is not the one typed.
    QVERIFY(QFileInfo::exists(FromFileSystemName(file)));
    // The right side tells whether the returned name is the one that was to be written. The
    // returned file must exist in that case and must be absent in the other.
    QCOMPARE(QFileInfo::exists(returned), FromFileSystemName(file) == returned);
    // The dialog starts the next time with the name of the file written.
    QCOMPARE(windows_->question.SD().StartName(), FromFileSystemName(file));
}

void GameFileWindowsTest::AnOwnFileInUseIsOfferedReadOnly() {
    const std::string file = FileSystemName(dir_->filePath(QStringLiteral("cup.korvalen")));
    // Holds the file open as a second user would. It has to live until the end of the test, or the
    // file would no longer be in use when the window opens it.
    Tournament other;
    other.ApplyTeamList({"A", "B"});
    other.SaveAsOwn(file);
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
    f1().OpenTableFile(FromFileSystemName(file));
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(QuestionBox::TheSeam().LastAsked().text.contains(QStringLiteral("только для чтения")));
    QVERIFY(windows_->tournament.IsReadOnly());
    // Two teams, A and B, where init had confirmed three: the window really shows the other file.
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
}

void GameFileWindowsTest::WithdrawingATeamNamesHowManyGamesGo() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 31");
    RecordByKeys(f1(), "Торпедо", "Зенит", "на своём", " 10");
    // The team is given by its index, 1 for Зенит. It lost both games, one to each of the others,
    // so the question must name 2.
    TeamDialog::TheSeam().QueueAnswer(TeamDialog::Answer{1, QString()});
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
    ClickMenu(f1(), "WithdrawTeamItem");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(QuestionBox::TheSeam().LastAsked().text,
             QStringLiteral("Снять команду «Зенит» с турнира? Её игры будут аннулированы: 2."));
    QCOMPARE(windows_->tournament.Store().TeamCount, 2);
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 2);

    // An index of -1 stands for no team, because a new one is being added. It goes to the end:
    // withdrawing left two teams, so Ротор becomes team 2.
    TeamDialog::TheSeam().QueueAnswer(TeamDialog::Answer{-1, QStringLiteral("Ротор")});
    ClickMenu(f1(), "AddTeamItem");
    QCOMPARE(windows_->tournament.Store().TeamCount, 3);
    QCOMPARE(windows_->tournament.Store().Teams[2].nazv, Cp("Ротор"));
    // The bar separates the fields of a line in the table file, so it cannot be part of a name.
    // The refusal leaves the old name in place.
    TeamDialog::TheSeam().QueueAnswer(TeamDialog::Answer{2, QStringLiteral("Ро|тор")});
    ClickMenu(f1(), "RenameTeamItem");
    QCOMPARE(TakeErrors().size(), 1);
    QCOMPARE(windows_->tournament.Store().Teams[2].nazv, Cp("Ротор"));
}

void GameFileWindowsTest::ARefusedTeamNameIsAskedAgainWithWhatWasTyped_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("team");
    // The kind travels as an int, a type that Qt Test's columns take without registering it. The
    // test casts it back to the enum.
    QTest::newRow("add") << static_cast<int>(TeamDialog::Kind::NewTeam) << "AddTeamItem" << -1;
    QTest::newRow("rename") << static_cast<int>(TeamDialog::Kind::Rename) << "RenameTeamItem" << 1;
}

// A refused name is told, and the dialog comes back with the team and the name typed; the second
// answer is then taken, and Отмена after a refusal changes nothing.
void GameFileWindowsTest::ARefusedTeamNameIsAskedAgainWithWhatWasTyped() {
    QFETCH(int, kind);
    QFETCH(QString, item);
    QFETCH(int, team);
    const QString refused = QStringLiteral("Ро|тор");
    TeamDialog::TheSeam().QueueAnswer(TeamDialog::Answer{team, refused});
    TeamDialog::TheSeam().QueueAnswer(TeamDialog::Answer{team, QStringLiteral("Ротор")});
    ClickMenu(f1(), item.toLatin1().constData());
    QCOMPARE(TakeErrors().size(), 1);
    const std::vector<TeamDialog::Record> asked = TeamDialog::TheSeam().TakeAsked();
    QCOMPARE(asked.size(), std::size_t(2));
    QCOMPARE(static_cast<int>(asked[1].kind), kind);
    QCOMPARE(asked[1].team, team);
    QCOMPARE(asked[1].name, refused);
    const TeamStore& store = windows_->tournament.Store();
    // The store is held by reference, so this sees the change just made. When adding, the new team
    // is the last, index 4 - 1 = 3; when renaming, it is team 1.
    QCOMPARE(store.Teams[team < 0 ? store.TeamCount - 1 : team].nazv, Cp("Ротор"));

    // The dialog shows what it is given, not the team's own name.
    TeamDialog shown(&f1(), static_cast<TeamDialog::Kind>(kind), windows_->tournament.TeamNameViews(), 0, refused);
    QCOMPARE(shown.Value().name, refused);

    // Refused and then given up: nothing changes.
    const int teams = store.TeamCount;
    // A rename aims at Урал this time, because team 1 has already become Ротор. That lets the last
    // comparison check a name which is still the original one.
    TeamDialog::TheSeam().QueueAnswer(TeamDialog::Answer{team < 0 ? team : 0, refused});
    TeamDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), item.toLatin1().constData());
    QCOMPARE(TakeErrors().size(), 1);
    QCOMPARE(TeamDialog::TheSeam().TakeAsked().size(), std::size_t(2));
    QCOMPARE(store.TeamCount, teams);
    QCOMPARE(store.Teams[0].nazv, Cp("Урал"));
}

void GameFileWindowsTest::ATeamDialogShowsItsWholeTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("add") << static_cast<int>(TeamDialog::Kind::NewTeam);
    QTest::newRow("rename") << static_cast<int>(TeamDialog::Kind::Rename);
    QTest::newRow("withdraw") << static_cast<int>(TeamDialog::Kind::Withdraw);
}

// A window manager cuts the title to the window's width, less its icon, three buttons and the
// gaps between them (about 140 px under Openbox), and draws it in a bold face: the dialog opens
// wide enough for the whole title.
void GameFileWindowsTest::ATeamDialogShowsItsWholeTitle() {
    QFETCH(int, kind);
    TeamDialog dialog(&f1(), static_cast<TeamDialog::Kind>(kind), windows_->tournament.TeamNameViews(), 0);
    QFont bold = dialog.font();
    bold.setBold(true);
    constexpr int IconAndButtons = 140;
    const int title = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
    // The larger of the wished and the minimum width is the width the dialog opens with, so it can
    // be checked without showing the dialog. The title is measured in bold because bold letters
    // are usually wider.
    QVERIFY2(dialog.sizeHint().expandedTo(dialog.minimumSize()).width() >= title + IconAndButtons,
             qPrintable(QStringLiteral("%1 px for a title of %2 px").arg(dialog.sizeHint().width()).arg(title)));
}

// The moc output is included below because the class with Q_OBJECT is defined in this source and
// not in a header.
KORVALEN_UI_TEST_MAIN(GameFileWindowsTest)
#include "tst_gamefile.moc"
