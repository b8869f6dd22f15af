// The recovery copy: written after changes without holding up the window, gone after a save,
// offered at the next start, reported once when it cannot be written, one for each running
// program, and what survives a kill. (The folder's modes, owner and links: tst_recoveryposix.)

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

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
    Click(Find<QPushButton>(windows.f1(), "Button2"));
    ConfirmTeams(windows.f2(), {"Урал", "Зенит", "Торпедо"});
    RecordByKeys(windows.f1(), "Урал", "Зенит", "на своём", " 21");
    RecordByKeys(windows.f1(), "Торпедо", "Урал", "в гостях", " 30");
    RecordByKeys(windows.f1(), "Зенит", "Торпедо", "нейтральном", "1 0");
}

// The program's side of the tests with processes: records games, or restores the copy, then
// prints its copy's name and the screen.
int RunChild(const QString& mode) {
    Windows windows;
    RecoveryKeeper keeper(windows.tournament, RecoveryKeeper::DefaultFolder());
    if (mode == QStringLiteral("record")) {
        RecordGames(windows);
        keeper.Flush();
    } else {
        QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
        keeper.Offer(&windows.f1());
        std::cout << "modified " << windows.tournament.IsModified() << "\n";
    }
    std::cout << "copy " << keeper.CopyPath().toStdString() << "\n"
              << Screen(windows.tournament) << "END" << std::endl;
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

// A thread start that fails as it does beyond the user's limit of processes.
std::thread NoThread(std::function<void()>) {
    throw std::system_error(EAGAIN, std::generic_category(), "Resource temporarily unavailable");
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<TempDir>();
        // The user's own state folder of each system, as the program and its children find it.
        const QByteArray state = QByteArray::fromStdString(dir_->File("state"));
        qputenv("XDG_STATE_HOME", state);
        qputenv("LOCALAPPDATA", state);
        folder_ = RecoveryKeeper::DefaultFolder();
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
    void ADamagedCopyIsSaidOnceAndRemoved_data();
    void ADamagedCopyIsSaidOnceAndRemoved();
    void ACopyThatCannotBeWrittenIsReportedOnce();
    void LeftCopiesAreOfferedNewestFirstInTurn_data();
    void LeftCopiesAreOfferedNewestFirstInTurn();
    void TwoRunningProgramsKeepTheirOwnCopies();
    void WithoutAThreadTheWindowWritesTheCopy();
    void SurvivesAKill();

private:
    Tournament& Doc() { return windows_->tournament; }
    static bool Exists(const QString& path) { return QFileInfo::exists(path); }
    static RecoveryCopy ReadCopy(const QString& path) { return ParseRecoveryFile(ReadBytes(path.toStdString())); }
    void PlantCopy(const QString& name, const RecoveryCopy& copy) {
        QDir().mkpath(folder_);
        WriteBytes((folder_ + "/" + name).toStdString(), FormatRecoveryFile(copy));
    }
    // Starts this test program as a child in `mode` and waits for its screen.
    QByteArray RunChildUntilShown(const QString& mode, QProcess& child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(dir_->File("state")));
        env.insert(QStringLiteral("LOCALAPPDATA"), QString::fromStdString(dir_->File("state")));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
        if (!child.waitForStarted()) {
            return {};
        }
        QByteArray out;
        while (!out.contains("END\n") && child.waitForReadyRead(30000)) {
            // A Windows console program's standard output ends its lines with CRLF.
            out += child.readAllStandardOutput().replace("\r\n", "\n");
        }
        return out;
    }
    static QString CopyNamedIn(const QByteArray& out) {
        const int at = out.indexOf("copy ") + 5;
        return QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
    }

    std::unique_ptr<TempDir> dir_;
    QString folder_;
    std::unique_ptr<Windows> windows_;
};

void RecoveryTest::ChangesAreCopiedAndASaveRemovesTheCopy() {
    RecoveryKeeper keeper(Doc(), folder_);
    const QString copyPath = keeper.CopyPath();
    QVERIFY(copyPath.startsWith(folder_ + QStringLiteral("/recovery.%1.").arg(QCoreApplication::applicationPid())));
    Click(Find<QPushButton>(windows_->f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    keeper.Flush();
    QVERIFY(Exists(copyPath));
    RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
    QCOMPARE(TakeErrors(), QStringList());
    keeper.Flush();
    RecoveryCopy copy = ReadCopy(copyPath);
    QCOMPARE(copy.table, TableOf(Doc()));
    QCOMPARE(copy.fileName, std::string());
    QVERIFY(std::abs(copy.writtenAt - QDateTime::currentSecsSinceEpoch()) < 60);

    const std::string saved = dir_->File("cup.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    ClickMenu(windows_->f1(), "N7");
    keeper.Flush();
    QVERIFY(!Exists(copyPath));

    // The next game is copied with the table's name.
    RecordByKeys(windows_->f1(), "Зенит", "Урал", "на своём", " 10");
    keeper.Flush();
    copy = ReadCopy(copyPath);
    QCOMPARE(copy.fileName, saved);
    QVERIFY(copy.kind == FileKind::Table);
    QCOMPARE(copy.table, TableOf(Doc()));
    // Undone back to the saved table, nothing is unsaved.
    ClickMenu(windows_->f1(), "UndoItem");
    keeper.Flush();
    QVERIFY(!Exists(copyPath));
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::ExitKeepsTheCopyOnlyWithUnsavedChanges() {
    QString copyPath;
    {
        RecoveryKeeper keeper(Doc(), folder_, 60000);
        copyPath = keeper.CopyPath();
        Click(Find<QPushButton>(windows_->f1(), "Button2"));
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
        // Long before the copy was due.
    }
    QVERIFY(Exists(copyPath));
    QCOMPARE(ReadCopy(copyPath).table, TableOf(Doc()));
    // Its lock went with its program: only the copy is left.
    QCOMPARE(FilesIn(folder_), QStringList{QFileInfo(copyPath).fileName()});
    const std::string saved = dir_->File("cup.txt");
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(saved));
    ClickMenu(windows_->f1(), "N7");
    {
        RecoveryKeeper keeper(Doc(), folder_);
        copyPath = keeper.CopyPath();
        RecordByKeys(windows_->f1(), "Зенит", "Урал", "на своём", " 10");
        keeper.Flush();
        QVERIFY(Exists(copyPath));
        ClickMenu(windows_->f1(), "N6");
    }
    QVERIFY(!Exists(copyPath));
}

void RecoveryTest::OfferRestoresOrDiscards_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void RecoveryTest::OfferRestoresOrDiscards() {
    QFETCH(bool, accept);
    // The table was saved after the copy was made: restoring must not write over it. The copy has
    // the one name of earlier versions, and no lock: its program is gone.
    const std::string table = dir_->File("cup.txt");
    WriteBytes(table, "1|North||0|0|0|\r\n");
    PlantCopy(QStringLiteral("recovery"),
              RecoveryCopy{table, FileKind::Table,
                           QDateTime(QDate(2026, 12, 23), QTime(13, 45)).toSecsSinceEpoch(), TwoTeams});
    const QString planted = folder_ + QStringLiteral("/recovery");
    RecoveryKeeper keeper(Doc(), folder_);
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
        QCOMPARE(Find<QComboBox>(windows_->f1(), "CB1")->count(), 2);
        QVERIFY(Find<QFrame>(windows_->f1(), "Panel1")->isEnabled());
        // Still unsaved, so the copy stays: it is this program's copy now.
        QCOMPARE(keeper.CopyPath(), planted);
        QVERIFY(Exists(planted));
        QCOMPARE(ReadCopy(planted).table, std::string(TwoTeams));
    } else {
        QCOMPARE(Doc().Store().TeamCount, 0);
        QVERIFY(!Doc().IsModified());
        QVERIFY(!Exists(planted));
        QVERIFY(keeper.CopyPath() != planted);
    }
    QCOMPARE(ReadBytes(table), std::string("1|North||0|0|0|\r\n"));
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::ADamagedCopyIsSaidOnceAndRemoved_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("name longer than the file") << QByteArray("KORVALEN RECOVERY 1\n1\n5\n60\n/a.txt\n");
    // 17 digits: once shown as "…от . Восстановить?".
    QTest::newRow("time of 17 digits") << QByteArray("KORVALEN RECOVERY 1\n1\n12345678901234567\n6\n/a.txt\n");
}

void RecoveryTest::ADamagedCopyIsSaidOnceAndRemoved() {
    QFETCH(QByteArray, bytes);
    QDir().mkpath(folder_);
    // Two damaged copies are said once.
    for (const char* name : {"recovery", "recovery.1.ab"}) {
        WriteBytes((folder_ + "/" + name).toStdString(), bytes.toStdString());
    }
    RecoveryKeeper keeper(Doc(), folder_);
    QVERIFY(!KorvalenApplication::RunGuarded([&] { keeper.Offer(&windows_->f1()); }));
    QCOMPARE(TakeErrors(), QStringList{"Копия таблицы для восстановления повреждена и удалена."});
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 0);
    QCOMPARE(FilesIn(folder_), QStringList());
    QCOMPARE(Doc().Store().TeamCount, 0);
}

void RecoveryTest::ACopyThatCannotBeWrittenIsReportedOnce() {
    // The state folder's place is taken by a plain file, as good as a full disk for the copy.
    WriteBytes(dir_->File("state"), "");
    RecoveryKeeper keeper(Doc(), folder_);
    QObject::connect(&keeper, &RecoveryKeeper::WriteFailed, &windows_->f1(), &TForm1::ShowNotice);
    QSignalSpy failed(&keeper, &RecoveryKeeper::WriteFailed);
    Click(Find<QPushButton>(windows_->f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    for (const char* score : {" 21", " 32", " 43"}) {
        RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", score);
        keeper.Flush();
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(Find<QStatusBar>(windows_->f1(), "StatusBar")->currentMessage().startsWith(QStringLiteral("Копия для восстановления не записана")));
    QCOMPARE(Doc().Store().Teams[0].ochki, std::string("9"));
}

void RecoveryTest::LeftCopiesAreOfferedNewestFirstInTurn_data() {
    QTest::addColumn<bool>("acceptFirst");
    QTest::newRow("yes to the newest") << true;
    QTest::newRow("no to the newest, yes to the next") << false;
}

void RecoveryTest::LeftCopiesAreOfferedNewestFirstInTurn() {
    QFETCH(bool, acceptFirst);
    const std::string older = "1|Old||0|0|0|\r\n";
    const std::string newer = "1|New||0|0|0|\r\n";
    const qint64 day = QDateTime(QDate(2026, 12, 20), QTime(9, 5)).toSecsSinceEpoch();
    PlantCopy(QStringLiteral("recovery.101.aa"), RecoveryCopy{"/t/old.txt", FileKind::Table, day, older});
    PlantCopy(QStringLiteral("recovery.102.bb"), RecoveryCopy{"", FileKind::None, day + 3600, newer});
    PlantCopy(QStringLiteral("recovery.103.cc"), RecoveryCopy{"/t/oldest.txt", FileKind::Table, day - 60, older});
    RecoveryKeeper keeper(Doc(), folder_);
    QuestionBox::TheSeam().QueueAnswer(acceptFirst ? QuestionBox::Answer::Yes : QuestionBox::Answer::No);
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
    keeper.Offer(&windows_->f1());
    QStringList texts;
    for (const auto& asked : QuestionBox::TheSeam().TakeAsked()) {
        texts << asked.text;
    }
    const QString newest = QStringLiteral("Найдена несохранённая таблица от 20.12.2026 10:05. Восстановить?");
    const QString next = QStringLiteral("Найдена несохранённая таблица «%1» от 20.12.2026 09:05. Восстановить?")
                             .arg(QDir::toNativeSeparators(QStringLiteral("/t/old.txt")));
    const QStringList expected = acceptFirst ? QStringList{newest} : QStringList{newest, next};
    QCOMPARE(texts, expected);
    QCOMPARE(TableOf(Doc()), acceptFirst ? newer : older);
    // The declined copy is gone; the ones not asked about stay for the next start.
    // The taken copy is held as this program's own.
    const QStringList left =
        acceptFirst
            ? QStringList{"recovery.101.aa", "recovery.102.bb", "recovery.102.bb.lock", "recovery.103.cc"}
            : QStringList{"recovery.101.aa", "recovery.101.aa.lock", "recovery.103.cc"};
    QCOMPARE(FilesIn(folder_), left);
    QCOMPARE(QFileInfo(keeper.CopyPath()).fileName(), acceptFirst ? "recovery.102.bb" : "recovery.101.aa");
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::TwoRunningProgramsKeepTheirOwnCopies() {
    // Program A records games and runs on.
    QProcess a;
    const QByteArray shownByA = RunChildUntilShown(QStringLiteral("record"), a);
    QVERIFY2(shownByA.contains("END\n"), a.readAllStandardError().constData());
    const QString copyOfA = CopyNamedIn(shownByA);
    QVERIFY(copyOfA.startsWith(folder_ + QStringLiteral("/recovery.%1.").arg(a.processId())));
    const std::string bytesOfA = ReadBytes(copyOfA.toStdString());

    // Program B, started while A runs, is offered nothing, and its games and its save leave A's
    // copy as it was.
    QString copyOfB;
    {
        RecoveryKeeper b(Doc(), folder_);
        copyOfB = b.CopyPath();
        b.Offer(&windows_->f1());
        QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 0);
        Click(Find<QPushButton>(windows_->f1(), "Button2"));
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
        b.Flush();
        QVERIFY(Exists(b.CopyPath()));
        QVERIFY(b.CopyPath() != copyOfA);
        QCOMPARE(ReadBytes(copyOfA.toStdString()), bytesOfA);
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("cup.txt")));
        ClickMenu(windows_->f1(), "N7");
        b.Flush();
        QVERIFY(!Exists(b.CopyPath()));
    }
    QCOMPARE(ReadBytes(copyOfA.toStdString()), bytesOfA);
    QVERIFY(!Exists(copyOfB));

    // A crashes: the next program is offered A's games and restores them as A showed them.
    a.kill();
    QVERIFY(a.waitForFinished());
    QProcess c;
    const QByteArray restored = RunChildUntilShown(QStringLiteral("restore"), c);
    QVERIFY(c.waitForFinished());
    QCOMPARE(c.exitCode(), 0);
    QCOMPARE(restored.mid(restored.indexOf("\n", restored.indexOf("copy ")) + 1),
             shownByA.mid(shownByA.indexOf("\n", shownByA.indexOf("copy ")) + 1));
    QVERIFY(restored.startsWith("modified 1\n"));
    // C took A's copy over and, its games unsaved at exit, left it for the next start.
    QCOMPARE(CopyNamedIn(restored), copyOfA);
    QVERIFY(Exists(copyOfA));
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::WithoutAThreadTheWindowWritesTheCopy() {
    RecoveryKeeper keeper(Doc(), folder_, 300, NoThread);
    QObject::connect(&keeper, &RecoveryKeeper::ThreadFailed, &windows_->f1(), &TForm1::ShowNotice);
    QSignalSpy threadFailed(&keeper, &RecoveryKeeper::ThreadFailed);
    QSignalSpy writeFailed(&keeper, &RecoveryKeeper::WriteFailed);
    QCoreApplication::processEvents();
    QCOMPARE(threadFailed.count(), 1);
    QCOMPARE(Find<QStatusBar>(windows_->f1(), "StatusBar")->currentMessage(), QStringLiteral("Не удалось запустить поток для копии восстановления: "
                                                      "копия пишется в окне программы."));
    Click(Find<QPushButton>(windows_->f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
    QVERIFY(!Exists(keeper.CopyPath())); // gathered for a while first
    // Written by the window once the delay is over, without a Flush.
    QTRY_VERIFY_WITH_TIMEOUT(Exists(keeper.CopyPath()), 10000);
    QCOMPARE(ReadCopy(keeper.CopyPath()).table, TableOf(Doc()));
    RecordByKeys(windows_->f1(), "Зенит", "Урал", "на своём", " 10");
    keeper.Flush();
    QCOMPARE(ReadCopy(keeper.CopyPath()).table, TableOf(Doc()));
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("cup.txt")));
    ClickMenu(windows_->f1(), "N7");
    keeper.Flush();
    QVERIFY(!Exists(keeper.CopyPath()));
    QCOMPARE(threadFailed.count(), 1);
    QCOMPARE(writeFailed.count(), 0);
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryTest::SurvivesAKill() {
    QProcess recorder;
    const QByteArray onScreen = RunChildUntilShown(QStringLiteral("record"), recorder);
    QVERIFY2(onScreen.contains("END\n"), recorder.readAllStandardError().constData());
    recorder.kill(); // SIGKILL: no destructor runs
    QVERIFY(recorder.waitForFinished());
    QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

    QProcess restorer;
    const QByteArray restored = RunChildUntilShown(QStringLiteral("restore"), restorer);
    QVERIFY(restorer.waitForFinished());
    QCOMPARE(restorer.exitCode(), 0);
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
