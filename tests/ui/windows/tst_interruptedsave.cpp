// A save killed while it rewrote a file in place (POSIX systems rewrite a hard-linked file so; on
// Windows a save always replaces the file whole): the next Open offers the backup it left, and the
// command line's export, which cannot ask, refuses the cut file.

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "files/FileIo.h"
#include "support/FailingWriter.h"
#include "support/TempDir.h"
#include "support/ProgramRun.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// Two teams, one home game of North against South recorded, as the table file holds it.
const char* const TwoTeamTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                                 "2|South||1|2|0|\r\n";

} // namespace

class InterruptedSaveTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dirHolder_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        windows_.reset();
        dirHolder_.reset();
    }

    void OpenOfACutFileOffersItsBackup_data();
    void OpenOfACutFileOffersItsBackup();
    void ProgramRefusesACutTable();

private:
    TForm1& f1() { return windows_->f1(); }
    TempDir& Dir() { return *dirHolder_; }
    std::unique_ptr<TempDir> dirHolder_;
    std::unique_ptr<Windows> windows_;
};

// A save of a hard-linked file (rewritten in place) killed after its first bytes: the next Open,
// of the table or of the team list, offers the backup, and Да puts it back before the file is read.
void InterruptedSaveTest::OpenOfACutFileOffersItsBackup_data() {
    QTest::addColumn<bool>("teamList");
    QTest::addColumn<bool>("accept");
    QTest::newRow("table, Да") << false << true;
    QTest::newRow("table, Нет") << false << false;
    QTest::newRow("team list, Да") << true << true;
}

void InterruptedSaveTest::OpenOfACutFileOffersItsBackup() {
    QFETCH(bool, teamList);
    QFETCH(bool, accept);
    const std::string file = Dir().File("cup.txt");
    const std::string old = teamList ? "North\r\nSouth\r\n" : TwoTeamTable;
    WriteBytes(file, old);
    std::filesystem::create_hard_link(file, Dir().File("second.txt"));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(Dir().File("state")));
    std::string fresh;
    for (int i = 0; i < 1000; ++i) {
        fresh += teamList ? "Team\r\n" : "1|A||0|0|0|\r\n";
    }
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        try {
            WriteFileAtomically(file, fresh, KillingWriter(teamList ? 8 : 7));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    const std::string cut = ReadBytes(file);
    QCOMPARE(cut, fresh.substr(0, teamList ? 8 : 7));

    QuestionBox::TheSeam().Reset();
    QuestionBox::TheSeam().QueueAnswer(accept ? QuestionBox::Answer::Yes : QuestionBox::Answer::No);
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    if (teamList) {
        Click(Find<QPushButton>(f1(), "Button2"));
        Click(windows_->f2().findChild<QPushButton*>(QStringLiteral("Open")));
    } else {
        ClickMenu(f1(), "N5");
    }
    QCOMPARE(TakeErrors(), QStringList());
    const auto asked = QuestionBox::TheSeam().TakeAsked();
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].text,
             QStringLiteral("Файл был сохранён не полностью. Восстановить из резервной копии?"));
    QVERIFY(asked[0].buttons == QuestionBox::Buttons::YesNo);
    QCOMPARE(ReadBytes(file), accept ? old : cut);
    QCOMPARE(FindInterruptedSave(file).empty(), accept);
    if (teamList) {
        QCOMPARE(List1(windows_->f2())->count(), 2);
    } else {
        QCOMPARE(windows_->tournament.Store().TeamCount, accept ? 2 : 1);
    }
    qunsetenv("XDG_STATE_HOME");
}

// A save of the table killed half way: the command line cannot ask whether to put the backup back,
// so it exports nothing and says where the old table is.
void InterruptedSaveTest::ProgramRefusesACutTable() {
    const std::string table = Dir().File("cup.txt");
    WriteBytes(table, TwoTeamTable);
    std::filesystem::create_hard_link(table, Dir().File("second.txt"));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        try {
            WriteFileAtomically(table, std::string(100000, 'n'), KillingWriter(10));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    const std::string backup = FindInterruptedSave(table);
    QVERIFY(!backup.empty());
    const ProgramRun run =
        RunProgram(QString::fromStdString(Dir().Path().string()), {"--export", "out.csv", "cup.txt"});
    QCOMPARE(
        run.standardError,
        QStringLiteral("Файл \"%1\" был сохранён не полностью, и экспорт не сделан. Его прежнее содержимое в "
                       "резервной копии \"%2\"; откройте файл в Korvalen, чтобы восстановить его из неё.\n")
            .arg(QString::fromStdString(table), QString::fromStdString(backup)));
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(QString::fromStdString(Dir().File("out.csv"))));
}

KORVALEN_UI_TEST_MAIN(InterruptedSaveTest)
#include "tst_interruptedsave.moc"
