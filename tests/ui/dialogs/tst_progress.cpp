// The progress dialogs of the long commands: a command cancelled through its dialog shows no
// error and leaves the tournament, both tables, the file name, the lists and the windows as they were.

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/desktop/RecentTables.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/QuestionBox.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// The text in the edit field goes last under its own label, so typed text that matches no item is
// compared as well: items A and B with "Nor" typed give "A", "B", "edit: Nor".
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items << QStringLiteral("edit: ") + combo->currentText();
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Every cell and column width of a grid, row by row.
QStringList GridTexts(const StringGrid& grid) {
    // The first string holds the grid's shape, so a grid of three columns and two rows with one
    // fixed row begins with "3x2/1".
    QStringList texts{
        QStringLiteral("%1x%2/%3").arg(grid.ColCount()).arg(grid.RowCount()).arg(grid.FixedRows())};
    for (int r = 0; r < grid.RowCount(); ++r) {
        texts << RowTexts(grid, r).join(QLatin1Char('|'));
    }
    for (int c = 0; c < grid.ColCount(); ++c) {
        texts << QString::number(grid.ColWidth(c));
    }
    return texts;
}

// Everything a user can see or save of the tournament.
QStringList Everything(Windows& w) {
    TForm1& f1 = w.f1();
    const TeamStore& store = w.tournament.Store();
    QStringList all{QStringLiteral("teams %1").arg(store.TeamCount)};
    // Four slots are read whatever TeamCount says, one more than the largest file here fills, so a
    // team left behind past the end of the list shows up in the comparison.
    for (int i = 0; i < 4; ++i) {
        const kom& t = store.Teams[i];
        all << QString::fromStdString(t.nomer + "|" + t.nazv + "|" + t.igry + "|" + t.zab + "|" + t.prop +
                                      "|" + t.ochki);
    }
    all << GridTexts(w.tournament.SG()) << GridTexts(w.tournament.SG2());
    all << QString::fromStdString(w.tournament.FileName())
        << QStringLiteral("modified %1").arg(w.tournament.IsModified())
        << QStringLiteral("panel %1").arg(Find<QFrame>(f1, "Panel1")->isEnabled())
        << QString::fromStdString(w.tournament.UndoText())
        << QStringLiteral("form2 %1").arg(w.f2().isVisible());
    all << Items(Find<QComboBox>(f1, "CB1")) << Items(Find<QComboBox>(f1, "CB2")) << Items(List1(w.f2()));
    return all << QStringLiteral("recent:") << RecentTables::Files();
}

} // namespace

class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        // The windows go before the folder that holds the files they opened, the reverse of
        // init().
        windows_.reset();
        dir_.reset();
    }

    void CancelledAtOnceChangesNothing_data();
    void CancelledAtOnceChangesNothing();
    void CancelledFirstOpenLeavesTheGameEntryDisabled();
    void ALongCommandShowsItsDialogWhoseBarFollowsEveryStep();
    void ADialogShowsEarlyOnlyForACommandThatWillLastLong_data();
    void ADialogShowsEarlyOnlyForACommandThatWillLastLong();

private:
    std::unique_ptr<TempDir> dir_;
    // Declared after dir_, so it is also destroyed first when the test object itself goes.
    std::unique_ptr<Windows> windows_;
};

// The number selects the branch of the switch in the test, and the label is the text that command
// must give its progress dialog.
void ProgressTest::CancelledAtOnceChangesNothing_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("label");
    QTest::newRow("Table > Open") << 0 << QStringLiteral("Открытие таблицы…");
    QTest::newRow("standings") << 1 << QStringLiteral("Заполнение итоговой таблицы…");
    QTest::newRow("OK") << 2 << QStringLiteral("Заполнение таблицы командами…");
    QTest::newRow("team list Open") << 3 << QStringLiteral("Чтение списка команд…");
}

void ProgressTest::CancelledAtOnceChangesNothing() {
    QFETCH(int, command);
    QFETCH(QString, label);
    TForm1& f1 = windows_->f1();
    TForm2& f2 = windows_->f2();
    const std::string table = dir_->File("old.txt");
    // North beat South 2:1, so its line carries 2 goals scored, 1 let in and 3 points; South's
    // carries 1, 2 and 0.
    WriteBytes(table, "1|North|\\South! 2:1 \\|2|1|3|\r\n2|South||1|2|0|\r\n");
    const std::string other = dir_->File("other.txt");
    WriteBytes(other, "1|A||0|0|0|\r\n2|B||0|0|0|\r\n3|C||0|0|0|\r\n");
    const std::string list = dir_->File("list.txt");
    WriteBytes(list, "X\r\nY\r\nZ\r\n");
    // A tournament with something to lose: an opened table, its standings, a game since, the
    // team list window shown with a name added, a team typed into CB1.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(table));
    ClickMenu(f1, "N5");
    Click(Find<QPushButton>(f1, "Button1"));
    RecordByKeys(f1, "South", "North", "на нейтральном", " 31");
    Click(Find<QPushButton>(f1, "Button2"));
    List1(f2)->addItem(QStringLiteral("Новая"));
    TypeInto(Find<QComboBox>(f1, "CB1"), QStringLiteral("Nor"));
    // Confirms that the preparation raised no error, so one seen later belongs to the command
    // under test.
    QCOMPARE(TakeErrors(), QStringList());
    const QStringList before = Everything(*windows_);

    // The same steps run twice, first cancelled and then to the end, so the two runs differ only
    // in the queued progress answer.
    const auto run = [&] {
        // The game since the Open is not saved: the question before dropping it is answered Нет.
        if (command != 1) {
            // Command 1 only fills the standings and drops nothing, so no question comes and an
            // answer queued for it would be left over.
            QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
        }
        switch (command) {
        case 0:
            FileDialog::TheSeam().QueueAnswer(QString::fromStdString(other));
            ClickMenu(f1, "N5");
            break;
        case 1:
            ClickMenu(f1, "N12");
            break;
        case 2:
            Click(Find<QPushButton>(f2, "BOk"));
            break;
        default:
            FileDialog::TheSeam().QueueAnswer(QString::fromStdString(list));
            Click(Find<QPushButton>(f2, "Open"));
            break;
        }
    };
    // The preparation already opened a table and filled the standings. Their labels and steps are
    // cleared here, or they would be counted with those of the command.
    ProgressDialog::TheSeam().Reset();
    ProgressDialog::TakeStepCount();
    ProgressDialog::TheSeam().QueueAnswer(0);
    run();
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ProgressDialog::TheSeam().TakeAsked(), std::vector<QString>{label});
    // One step means that the command stopped at its first chance to be cancelled and did not go
    // on to a second.
    QCOMPARE(ProgressDialog::TakeStepCount(), 1);
    QCOMPARE(Everything(*windows_), before);

    // Not cancelled, the same command does change the tournament.
    run();
    QCOMPARE(TakeErrors(), QStringList());
    // No progress answer is queued this time. At least two steps show that the cancelled run above
    // stopped before its end and not at it.
    QVERIFY(ProgressDialog::TakeStepCount() >= 2);
    // Guards the comparison above: a snapshot that could not see the command's effect would pass
    // there for the wrong reason.
    QVERIFY(Everything(*windows_) != before);
}

void ProgressTest::CancelledFirstOpenLeavesTheGameEntryDisabled() {
    const std::string table = dir_->File("t.txt");
    WriteBytes(table, "1|A||0|0|0|\r\n");
    // Nothing is open or unsaved yet, so the command asks no question and none is answered here.
    const QStringList before = Everything(*windows_);
    ProgressDialog::TheSeam().QueueAnswer(0);
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(table));
    ClickMenu(windows_->f1(), "N5");
    QCOMPARE(TakeErrors(), QStringList());
    // Checked on its own as well, so the test does not rest on the snapshot having found the panel
    // disabled to begin with.
    QVERIFY(!Find<QFrame>(windows_->f1(), "Panel1")->isEnabled());
    QCOMPARE(Everything(*windows_), before);
}

void ProgressTest::ALongCommandShowsItsDialogWhoseBarFollowsEveryStep() {
    ProgressDialog::TheSeam().SetNeverShow(false);
    ProgressDialog progress(&windows_->f1(), QStringLiteral("Открытие таблицы…"));
    // The dialog is looked up by type among the children of the window given as its parent. One
    // that exists but is hidden counts as not shown.
    const auto shown = [&] {
        auto* dialog = windows_->f1().findChild<QProgressDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    QVERIFY(progress.Step(0));
    QVERIFY(progress.Step(3));
    QVERIFY(!shown());
    // Past the moment a dialog is worth showing, the next hundredth of the command shows it.
    QTest::qSleep(750);
    // The counts are out of 1000: 3 lies in the first hundredth and 12 in the second, so this step
    // crosses into a new one.
    QVERIFY(progress.Step(12));
    QProgressDialog* dialog = shown();
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), QStringLiteral("Открытие таблицы…"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Korvalen "));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog->value(), 12);
    // 13 and 14 stay within the hundredth of 12, so the bar must move on steps that cross no
    // boundary too.
    for (const int done : {13, 14, 500, 999}) {
        QVERIFY(progress.Step(static_cast<std::uint64_t>(done)));
        QCOMPARE(dialog->value(), done);
    }
    dialog->cancel();
    // The cancel is reported even at the last step, where the count is already full.
    QVERIFY(!progress.Step(1000));
}

void ProgressTest::ADialogShowsEarlyOnlyForACommandThatWillLastLong_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<bool>("shows");
    // After 100 ms, a tenth done foretells 900 ms more; half done, only 100 ms more.
    QTest::newRow("a tenth") << 100 << true;
    QTest::newRow("half") << 500 << false;
}

void ProgressTest::ADialogShowsEarlyOnlyForACommandThatWillLastLong() {
    QFETCH(int, done);
    QFETCH(bool, shows);
    ProgressDialog::TheSeam().SetNeverShow(false);
    ProgressDialog progress(&windows_->f1(), QStringLiteral("Открытие таблицы…"));
    QVERIFY(progress.Step(0));
    // Sleeping runs no event loop, so a dialog seen afterwards was put up by Step() itself.
    QTest::qSleep(100);
    // The time left is judged from the time spent: 100 ms × 900 / 100 gives 900 ms for the first
    // row, 100 ms × 500 / 500 gives 100 ms for the second.
    QVERIFY(progress.Step(static_cast<std::uint64_t>(done)));
    auto* dialog = windows_->f1().findChild<QProgressDialog*>();
    // A dialog that was not created at all counts as not shown, the same as a hidden one.
    QCOMPARE(dialog && dialog->isVisible(), shows);
}

QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
