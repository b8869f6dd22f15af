// The questions asked before games are dropped: each answer for Open, New, the team list's OK and
// Open, the OK question over saved games, and no question where nothing would be lost.

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "files/TableFile.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// CheckRan compares this text byte for byte with what FormatTableFile gives after Open, so it has
// to stay in the exact form the formatter writes: field order, the spaces in the game text and the
// CR LF line ends.
const char* const OtherTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                               "2|South||1|2|0|\r\n";
// Three names, one more than the two teams ConfirmAndRecord sets up, so a team count of 3 can only
// come from this list.
const char* const ThreeNames = "A\r\nB\r\nC\r\n";
// Asked while the games are unsaved, whichever command would drop them. ClearText is the question
// OK asks once the same games have been saved.
const QString SaveText = QStringLiteral("Сохранить изменения?");
const QString ClearText = QStringLiteral("Все результаты игр будут удалены из таблицы. Продолжить?");

// The command that would drop the games, as the user starts it.
enum class DropCommand { Open, New, Ok, ListOpen };

} // namespace

// QTest columns and QFETCH need these types known to the meta-type system. The macro has to stand
// at global scope, before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(DropCommand)
Q_DECLARE_METATYPE(korvalen::QuestionBox::Answer)

class SaveQuestionTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row as well as every plain test, so each row starts with new windows,
    // an empty table and a directory holding just these two files.
    void init() {
        dir_ = std::make_unique<TempDir>();
        WriteBytes(dir_->File("other.txt"), OtherTable);
        WriteBytes(dir_->File("list.txt"), ThreeNames);
        windows_ = std::make_unique<Windows>();
    }
    // The windows go first, while the directory whose files they may have opened still exists.
    void cleanup() {
        windows_.reset();
        dir_.reset();
    }

    void UnsavedGamesAskToSave_data();
    void UnsavedGamesAskToSave();
    void FailedSaveStopsTheCommand();
    void OkOverSavedGamesAsksWhetherResultsMayGo_data();
    void OkOverSavedGamesAsksWhetherResultsMayGo();
    void NothingToLoseAsksNothing_data();
    void NothingToLoseAsksNothing();
    void EveryWayToOpenATableAsks();

private:
    TForm1& f1() { return windows_->f1(); }
    TForm2& f2() { return windows_->f2(); }
    // Gives the whole table as one string, so a single comparison shows that no team, game or
    // total changed.
    std::string Table() const {
        return FormatTableFile(windows_->tournament.Store().Teams.data(),
                               windows_->tournament.Store().TeamCount);
    }
    // Leaves two teams with one recorded game, modified and without a file name, so a later save
    // has to go through Save as. A failed check in here returns from this helper alone; the
    // calling test runs on, already marked as failed.
    void ConfirmAndRecord() {
        Click(Find<QPushButton>(f1(), "Button2"));
        ConfirmTeams(f2(), {"Урал", "Зенит"});
        RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 21");
        QCOMPARE(TakeErrors(), QStringList());
        QVERIFY(windows_->tournament.IsModified());
    }
    // Starts `command`, queueing the answer of its own file dialog (OK has none).
    void Run(DropCommand command) {
        // The file name is queued before the click that opens the dialog, because the click runs
        // the command through to its end. A caller that expects a save dialog first must queue its
        // answer before calling Run.
        switch (command) {
        case DropCommand::Open:
            FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("other.txt")));
            ClickMenu(f1(), "N5");
            break;
        case DropCommand::New:
            FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("new.txt")));
            ClickMenu(f1(), "N10");
            break;
        case DropCommand::Ok:
            Click(Find<QPushButton>(f1(), "Button2"));
            Click(Find<QPushButton>(f2(), "BOk"));
            break;
        case DropCommand::ListOpen:
            Click(Find<QPushButton>(f1(), "Button2"));
            FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("list.txt")));
            Click(Find<QPushButton>(f2(), "Open"));
            break;
        }
    }
    // What the command leaves once it ran to its end.
    void CheckRan(DropCommand command) {
        const Tournament& doc = windows_->tournament;
        switch (command) {
        case DropCommand::Open:
            QCOMPARE(Table(), std::string(OtherTable));
            QVERIFY(!doc.IsModified());
            break;
        case DropCommand::New:
            QCOMPARE(doc.FileName(), dir_->File("new.txt"));
            // The grid has 6 columns while the two teams are in it, as FailedSaveStopsTheCommand
            // checks, so 4 shows that the old grid is gone.
            QCOMPARE(doc.SG().ColCount(), 4);
            QVERIFY(!doc.IsModified());
            break;
        case DropCommand::Ok:
            // OK keeps the two teams and drops just their results: the games text is empty and the
            // points are back to "0".
            QCOMPARE(doc.Store().TeamCount, 2);
            QCOMPARE(doc.Store().Teams[0].igry, std::string());
            QCOMPARE(doc.Store().Teams[0].ochki, std::string("0"));
            break;
        case DropCommand::ListOpen:
            // Run clicks nothing after the list's Open, so the names must have reached the table
            // without an OK.
            QCOMPARE(doc.Store().TeamCount, 3);
            QCOMPARE(doc.Store().Teams[2].nazv, std::string("C"));
            break;
        }
    }
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<Windows> windows_;
};

void SaveQuestionTest::UnsavedGamesAskToSave_data() {
    QTest::addColumn<DropCommand>("command");
    QTest::addColumn<QuestionBox::Answer>("answer");
    const std::pair<const char*, DropCommand> commands[] = {{"open", DropCommand::Open},
                                                            {"new", DropCommand::New},
                                                            {"ok", DropCommand::Ok},
                                                            {"list open", DropCommand::ListOpen}};
    const std::pair<const char*, QuestionBox::Answer> answers[] = {{"yes", QuestionBox::Answer::Yes},
                                                                   {"no", QuestionBox::Answer::No},
                                                                   {"cancel", QuestionBox::Answer::Cancel}};
    // Four commands by three answers give 12 rows, named like "open, yes".
    for (const auto& [commandName, command] : commands) {
        for (const auto& [answerName, answer] : answers) {
            QTest::addRow("%s, %s", commandName, answerName) << command << answer;
        }
    }
}

void SaveQuestionTest::UnsavedGamesAskToSave() {
    QFETCH(DropCommand, command);
    QFETCH(QuestionBox::Answer, answer);
    ConfirmAndRecord();
    const std::string before = Table();
    const std::string saved = dir_->File("saved.txt");
    QuestionBox::TheSeam().QueueAnswer(answer);
    if (answer == QuestionBox::Answer::Yes) {
        // No table name yet: Да saves through Save as.
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    }
    // Run adds the command's own file name behind the one for Save as. For Open with Да the queue
    // is saved.txt, then other.txt; in the other order the save would go to other.txt.
    Run(command);
    QCOMPARE(TakeErrors(), QStringList());
    const auto asked = QuestionBox::TheSeam().TakeAsked();
    // Exactly one question, for OK too: after Да or Нет to the save question it doesn't go on to
    // ask ClearText.
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].text, SaveText);
    QCOMPARE(asked[0].caption, QStringLiteral("Korvalen "));
    QVERIFY(asked[0].buttons == QuestionBox::Buttons::YesNoCancel);
    QCOMPARE(QFileInfo::exists(QString::fromStdString(saved)), answer == QuestionBox::Answer::Yes);
    if (answer == QuestionBox::Answer::Yes) {
        // The file holds the table as it was before the command, so the save came before the games
        // were dropped.
        QCOMPARE(ReadBytes(saved), before);
    }
    if (answer == QuestionBox::Answer::Cancel) {
        // Nothing changed, and the command's own dialog never ran.
        QCOMPARE(Table(), before);
        QVERIFY(windows_->tournament.IsModified());
        // Run queues no file name for OK, so none is left over there; each of the other commands
        // leaves the one it queued.
        QCOMPARE(FileDialog::TheSeam().PendingAnswers(), std::size_t(command == DropCommand::Ok ? 0 : 1));
        QCOMPARE(List1(f2())->count(), 2);
    } else {
        CheckRan(command);
        QCOMPARE(FileDialog::TheSeam().PendingAnswers(), std::size_t(0));
    }
    QCOMPARE(FileDialog::TheSeam().UnansweredCount(), 0);
}

void SaveQuestionTest::FailedSaveStopsTheCommand() {
    ConfirmAndRecord();
    const std::string before = Table();
    // A cancelled Save as stops the command.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
    // An empty optional stands for a file dialog the user cancelled.
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    Run(DropCommand::New);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.SG().ColCount(), 6);
    // Save as used up the empty answer, so the one left is new.txt from Run. It has to be cleared
    // before the next part, or the next Save as would take new.txt and succeed.
    QCOMPARE(FileDialog::TheSeam().PendingAnswers(), std::size_t(1));

    // So does a save that fails: its error is shown and Open's own dialog never runs.
    FileDialog::TheSeam().Reset();
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
    // init makes no "missing" directory, so writing the file there fails.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("missing/saved.txt")));
    Run(DropCommand::Open);
    QCOMPARE(TakeErrors().size(), 1);
    QCOMPARE(Table(), before);
    QVERIFY(windows_->tournament.IsModified());
    QCOMPARE(FileDialog::TheSeam().PendingAnswers(), std::size_t(1));
}

// No row for Cancel, since this question has just Yes and No buttons.
void SaveQuestionTest::OkOverSavedGamesAsksWhetherResultsMayGo_data() {
    QTest::addColumn<QuestionBox::Answer>("answer");
    QTest::newRow("yes") << QuestionBox::Answer::Yes;
    QTest::newRow("no") << QuestionBox::Answer::No;
}

void SaveQuestionTest::OkOverSavedGamesAsksWhetherResultsMayGo() {
    QFETCH(QuestionBox::Answer, answer);
    ConfirmAndRecord();
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("saved.txt")));
    // The table has no name yet, so this save takes the queued saved.txt. It must leave the table
    // unmodified, or OK would ask SaveText instead.
    ClickMenu(f1(), "N7");
    QVERIFY(!windows_->tournament.IsModified());
    const std::string before = Table();
    QuestionBox::TheSeam().QueueAnswer(answer);
    Run(DropCommand::Ok);
    QCOMPARE(TakeErrors(), QStringList());
    const auto asked = QuestionBox::TheSeam().TakeAsked();
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].text, ClearText);
    QVERIFY(asked[0].buttons == QuestionBox::Buttons::YesNo);
    if (answer == QuestionBox::Answer::Yes) {
        CheckRan(DropCommand::Ok);
    } else {
        QCOMPARE(Table(), before);
        QVERIFY(!windows_->tournament.IsModified());
        // After Нет the team list stays open with the results untouched.
        QVERIFY(f2().isVisible());
    }
}

void SaveQuestionTest::NothingToLoseAsksNothing_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<DropCommand>("command");
    const std::pair<const char*, DropCommand> commands[] = {{"open", DropCommand::Open},
                                                            {"new", DropCommand::New},
                                                            {"ok", DropCommand::Ok},
                                                            {"list open", DropCommand::ListOpen}};
    for (const auto& [name, command] : commands) {
        // QTest turns a plain literal into a QString, which is what the state column holds.
        QTest::addRow("start, %s", name) << "start" << command;
        QTest::addRow("teams without games, %s", name) << "teams" << command;
    }
    // A table with games, just opened: saved, so Open and New lose nothing.
    QTest::addRow("opened, open") << "opened" << DropCommand::Open;
    // No "opened" rows for OK or the list's Open: those would drop the games from the table even
    // though the file has them.
    QTest::addRow("opened, new") << "opened" << DropCommand::New;
}

void SaveQuestionTest::NothingToLoseAsksNothing() {
    QFETCH(QString, state);
    QFETCH(DropCommand, command);
    if (state == QStringLiteral("teams")) {
        Click(Find<QPushButton>(f1(), "Button2"));
        ConfirmTeams(f2(), {"Урал", "Зенит"});
        // Modified alone is not enough for a question: the teams are unsaved here, but no game
        // would be lost.
        QVERIFY(windows_->tournament.IsModified());
    } else if (state == QStringLiteral("opened")) {
        Run(DropCommand::Open);
    }
    // Clears what the setup steps left, so the count below is of questions from the command under
    // test.
    QuestionBox::TheSeam().Reset();
    Run(command);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 0);
    // With no teams entered, OK has nothing to confirm and the table stays empty, while CheckRan
    // expects the two teams.
    if (command == DropCommand::Ok && state == QStringLiteral("start")) {
        QCOMPARE(windows_->tournament.Store().TeamCount, 0);
    } else {
        CheckRan(command);
    }
}

void SaveQuestionTest::EveryWayToOpenATableAsks() {
    ConfirmAndRecord();
    const std::string before = Table();
    // The way a drop, a recent table or the command line opens a chosen file.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Cancel);
    // The path is passed straight in, so no file dialog answer is queued; the save question has to
    // come from OpenTableFile itself.
    f1().OpenTableFile(QString::fromStdString(dir_->File("other.txt")));
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 1);
    QCOMPARE(Table(), before);
    // Cancel left the games unsaved, so the same call asks again; Нет now lets it replace the
    // table.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
    f1().OpenTableFile(QString::fromStdString(dir_->File("other.txt")));
    QCOMPARE(TakeErrors(), QStringList());
    CheckRan(DropCommand::Open);
}

KORVALEN_UI_TEST_MAIN(SaveQuestionTest)
#include "tst_savequestion.moc"
