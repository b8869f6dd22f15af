// The recovery copy: written after changes without holding up the window, gone after a save,
// offered at the next start, reported once when it cannot be written, and what survives a kill.

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <iostream>

#include "document/Recovery.h"
#include "files/FileIo.h"
#include "files/TableFile.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/desktop/RecoveryKeeper.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

const char* const TwoTeams = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                             "2|South||1|2|0|\r\n";

std::string TableOf(const Tournament& doc) {
    return FormatTableFile(doc.Store().Teams.data(), doc.Store().TeamCount);
}

// Every cell of SG, a row a line, then the table's bytes. A cell is trimmed: a recorded score
// keeps the blanks of the score text, the same score rebuilt from a table does not, as after Open.
std::string Screen(const Tournament& doc) {
    std::string text;
    for (int r = 0; r < doc.SG().RowCount(); ++r) {
        for (int c = 0; c < doc.SG().ColCount(); ++c) {
            text +=
                QByteArray::fromStdString(std::string(doc.SG().Cell(c, r))).trimmed().toStdString() + "\t";
        }
        text += "\n";
    }
    return text + TableOf(doc);
}

void RecordGames(Windows& windows) {
    Click(windows.f1().Button2());
    ConfirmTeams(windows.f2(), {"Урал", "Зенит", "Торпедо"});
    RecordByKeys(windows.f1(), "Урал", "Зенит", "на своём", " 21");
    RecordByKeys(windows.f1(), "Торпедо", "Урал", "в гостях", " 30");
    RecordByKeys(windows.f1(), "Зенит", "Торпедо", "нейтральном", "1 0");
}

// The program's side of the kill test: records games, or restores the copy, then prints the screen.
int RunChild(const QString& mode) {
    Windows windows;
    RecoveryKeeper keeper(windows.tournament, RecoveryKeeper::DefaultPath());
    if (mode == QStringLiteral("record")) {
        RecordGames(windows);
        keeper.Flush();
    } else {
        QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
        keeper.Offer(&windows.f1());
        std::cout << "modified " << windows.tournament.IsModified() << "\n";
    }
    std::cout << Screen(windows.tournament) << "END" << std::endl;
    if (!TakeErrors().isEmpty()) {
        return 3;
    }
    if (mode == QStringLiteral("record")) {
        // Waits for the kill.
        for (;;) {
            QTest::qWait(1000);
        }
    }
    return 0;
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<TempDir>();
        path_ = QString::fromStdString(dir_->File("state/korvalen/recovery"));
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        windows_.reset();
        dir_.reset();
    }

    void ChangesAreCopiedAndASaveRemovesTheCopy();
    void ExitKeepsTheCopyOnlyWithUnsavedChanges();
    void OfferRestoresOrDiscards_data();
    void OfferRestoresOrDiscards();
    void ADamagedCopyIsSaidOnceAndRemoved();
    void ACopyThatCannotBeWrittenIsReportedOnce();
    void SurvivesAKill();

private:
    Tournament& Doc() { return windows_->tournament; }
    bool CopyExists() const { return QFileInfo::exists(path_); }
    RecoveryCopy ReadCopy() const { return ParseRecoveryFile(ReadBytes(path_.toStdString())); }
    std::unique_ptr<TempDir> dir_;
    QString path_;
    std::unique_ptr<Windows> windows_;
};

void RecoveryTest::ChangesAreCopiedAndASaveRemovesTheCopy() {
    RecoveryKeeper keeper(Doc(), path_);
    Click(windows_->f1().Button2());
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    keeper.Flush();
    QVERIFY(CopyExists());
    RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
    QCOMPARE(TakeErrors(), QStringList());
    keeper.Flush();
    RecoveryCopy copy = ReadCopy();
    QCOMPARE(copy.table, TableOf(Doc()));
    QCOMPARE(copy.fileName, std::string());
    QVERIFY(std::abs(copy.writtenAt - QDateTime::currentSecsSinceEpoch()) < 60);

    const std::string saved = dir_->File("cup.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    ClickMenu(windows_->f1(), "N7");
    keeper.Flush();
    QVERIFY(!CopyExists());

    // The next game is copied with the table's name.
    RecordByKeys(windows_->f1(), "Зенит", "Урал", "на своём", " 10");
    keeper.Flush();
    copy = ReadCopy();
    QCOMPARE(copy.fileName, saved);
    QVERIFY(copy.kind == FileKind::Table);
    QCOMPARE(copy.table, TableOf(Doc()));
    // Undone back to the saved table, nothing is unsaved.
    ClickMenu(windows_->f1(), "UndoItem");
    keeper.Flush();
    QVERIFY(!CopyExists());
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::ExitKeepsTheCopyOnlyWithUnsavedChanges() {
    {
        RecoveryKeeper keeper(Doc(), path_, 60000);
        Click(windows_->f1().Button2());
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
        // Long before the copy was due.
    }
    QVERIFY(CopyExists());
    QCOMPARE(ReadCopy().table, TableOf(Doc()));
    const std::string saved = dir_->File("cup.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    ClickMenu(windows_->f1(), "N7");
    { RecoveryKeeper keeper(Doc(), path_); }
    QVERIFY(!CopyExists());
}

void RecoveryTest::OfferRestoresOrDiscards_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void RecoveryTest::OfferRestoresOrDiscards() {
    QFETCH(bool, accept);
    // The table was saved after the copy was made: restoring must not write over it.
    const std::string table = dir_->File("cup.txt");
    WriteBytes(table, "1|North||0|0|0|\r\n");
    QDir().mkpath(QFileInfo(path_).path());
    WriteBytes(path_.toStdString(),
               FormatRecoveryFile(
                   RecoveryCopy{table, FileKind::Table,
                                QDateTime(QDate(2026, 12, 23), QTime(13, 45)).toSecsSinceEpoch(), TwoTeams}));
    RecoveryKeeper keeper(Doc(), path_);
    QuestionBox::TheSeam().QueueAnswer(accept ? QuestionBox::Answer::Yes : QuestionBox::Answer::No);
    keeper.Offer(&windows_->f1());
    const auto asked = QuestionBox::TheSeam().TakeAsked();
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].text,
             QStringLiteral("Найдена несохранённая таблица «%1» от 23.12.2026 13:45. Восстановить?")
                 .arg(QString::fromStdString(table)));
    QVERIFY(asked[0].buttons == QuestionBox::Buttons::YesNo);
    keeper.Flush();
    if (accept) {
        QCOMPARE(TableOf(Doc()), std::string(TwoTeams));
        QVERIFY(Doc().IsModified());
        QCOMPARE(Doc().FileName(), table);
        QCOMPARE(windows_->f1().CB1()->count(), 2);
        QVERIFY(windows_->f1().Panel1()->isEnabled());
        // Still unsaved, so the copy stays.
        QVERIFY(CopyExists());
    } else {
        QCOMPARE(Doc().Store().TeamCount, 0);
        QVERIFY(!Doc().IsModified());
        QVERIFY(!CopyExists());
    }
    QCOMPARE(ReadBytes(table), std::string("1|North||0|0|0|\r\n"));
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::ADamagedCopyIsSaidOnceAndRemoved() {
    QDir().mkpath(QFileInfo(path_).path());
    WriteBytes(path_.toStdString(), "KORVALEN RECOVERY 1\n1\n5\n60\n/a.txt\n");
    RecoveryKeeper keeper(Doc(), path_);
    QVERIFY(!KorvalenApplication::RunGuarded([&] { keeper.Offer(&windows_->f1()); }));
    QCOMPARE(TakeErrors(), QStringList{"Копия таблицы для восстановления повреждена и удалена."});
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 0);
    QVERIFY(!CopyExists());
    QCOMPARE(Doc().Store().TeamCount, 0);
}

void RecoveryTest::ACopyThatCannotBeWrittenIsReportedOnce() {
    // The state folder's place is taken by a plain file, as good as a full disk for the copy.
    WriteBytes(dir_->File("state"), "");
    RecoveryKeeper keeper(Doc(), path_);
    QObject::connect(&keeper, &RecoveryKeeper::WriteFailed, &windows_->f1(), &TForm1::ShowNotice);
    QSignalSpy failed(&keeper, &RecoveryKeeper::WriteFailed);
    Click(windows_->f1().Button2());
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    for (const char* score : {" 21", " 32", " 43"}) {
        RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", score);
        keeper.Flush();
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(windows_->f1().Notice().startsWith(QStringLiteral("Копия для восстановления не записана")));
    QCOMPARE(Doc().Store().Teams[0].ochki, std::string("9"));
}

void RecoveryTest::SurvivesAKill() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(dir_->File("state")));
    auto run = [&](const QString& mode, QProcess& child) {
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        while (!out.contains("END\n") && child.waitForReadyRead(30000)) {
            out += child.readAllStandardOutput();
        }
        child.setProperty("out", out);
    };
    QProcess recorder;
    run(QStringLiteral("record"), recorder);
    const QByteArray onScreen = recorder.property("out").toByteArray();
    QVERIFY2(onScreen.contains("END\n"), recorder.readAllStandardError().constData());
    recorder.kill(); // SIGKILL: no destructor runs
    QVERIFY(recorder.waitForFinished());
    QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

    QProcess restorer;
    run(QStringLiteral("restore"), restorer);
    QVERIFY(restorer.waitForFinished());
    QCOMPARE(restorer.exitCode(), 0);
    const QByteArray restored = restorer.property("out").toByteArray();
    QCOMPARE(restored, "modified 1\n" + onScreen);
    // Three games of three teams, each game in its cells.
    QVERIFY(onScreen.contains("3:1"));
    QVERIFY(onScreen.contains("2:2"));
}

int main(int argc, char** argv) {
    KorvalenApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        return RunChild(QString::fromLatin1(argv[2]));
    }
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
