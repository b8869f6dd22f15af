// The recovery copies' folder as POSIX systems keep it: the user's alone (0700, copies 0600), never
// another user's, and never written through a symbolic link, whether in the folder's place or in
// the place of a copy.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "document/Recovery.h"
#include "files/TableFile.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/desktop/RecoveryKeeper.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

std::string TableOf(const Tournament& doc) {
    return FormatTableFile(doc.Store().Teams.data(), doc.Store().TeamCount);
}

int ModeOf(const QString& path) {
    struct stat st {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class RecoveryPosixTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<TempDir>();
        folder_ = QString::fromStdString(dir_->File("state/korvalen"));
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        windows_.reset();
        dir_.reset();
    }

    void TheFolderIsTheUsersAlone();
    void AFolderThatIsALinkIsRefusedAndSaidOnce();
    void ALinkInTheFolderIsNeverFollowed();

private:
    Tournament& Doc() { return windows_->tournament; }
    static bool Exists(const QString& path) { return QFileInfo::exists(path); }
    static RecoveryCopy ReadCopy(const QString& path) { return ParseRecoveryFile(ReadBytes(path.toStdString())); }

    std::unique_ptr<TempDir> dir_;
    QString folder_;
    std::unique_ptr<Windows> windows_;
};

void RecoveryPosixTest::TheFolderIsTheUsersAlone() {
    // A folder made by an earlier version, open to all, is closed; a new one is made closed.
    QDir().mkpath(folder_);
    QVERIFY(::chmod(folder_.toLocal8Bit().constData(), 0755) == 0);
    {
        RecoveryKeeper keeper(Doc(), folder_);
        Click(Find<QPushButton>(windows_->f1(), "Button2"));
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        keeper.Flush();
        QCOMPARE(ModeOf(folder_), 0700);
        QCOMPARE(ModeOf(keeper.CopyPath()), 0600);
    }
    const QString fresh = QString::fromStdString(dir_->File("other/state/korvalen"));
    RecoveryKeeper keeper(Doc(), fresh);
    RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
    keeper.Flush();
    QCOMPARE(ModeOf(fresh), 0700);
    QCOMPARE(ModeOf(QFileInfo(fresh).path()), 0700);
    QCOMPARE(ModeOf(keeper.CopyPath()), 0600);
    QCOMPARE(TakeErrors(), QStringList());
    if (::geteuid() != 0) {
        return; // only root can give a folder to another user
    }
    const QString foreign = QString::fromStdString(dir_->File("foreign"));
    QDir().mkpath(foreign);
    QVERIFY(::chown(foreign.toLocal8Bit().constData(), 65534, 65534) == 0);
    RecoveryKeeper refused(Doc(), foreign);
    QSignalSpy failed(&refused, &RecoveryKeeper::WriteFailed);
    RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 32");
    refused.Flush();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed[0][0].toString(),
             QStringLiteral("Копия для восстановления не записана (Папка \"%1\" принадлежит другому "
                            "пользователю). Сохраните таблицу, чтобы не потерять игры.")
                 .arg(foreign));
    QCOMPARE(FilesIn(foreign), QStringList());
}

void RecoveryPosixTest::AFolderThatIsALinkIsRefusedAndSaidOnce() {
    // A link planted in the folder's place, pointing at a folder holding what must not be touched.
    const QString elsewhere = QString::fromStdString(dir_->File("elsewhere"));
    QDir().mkpath(elsewhere);
    WriteBytes((elsewhere + "/recovery").toStdString(), "precious");
    QDir().mkpath(QFileInfo(folder_).path());
    QVERIFY(QFile::link(elsewhere, folder_));
    RecoveryKeeper keeper(Doc(), folder_);
    QObject::connect(&keeper, &RecoveryKeeper::WriteFailed, &windows_->f1(), &TForm1::ShowNotice);
    QSignalSpy failed(&keeper, &RecoveryKeeper::WriteFailed);
    keeper.Offer(&windows_->f1());
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 0);
    Click(Find<QPushButton>(windows_->f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    for (const char* score : {" 21", " 32"}) {
        RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", score);
        keeper.Flush();
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(Find<QStatusBar>(windows_->f1(), "StatusBar")->currentMessage(),
             QStringLiteral("Копия для восстановления не записана (Папка \"%1\" — символическая ссылка, "
                            "а не папка). Сохраните таблицу, чтобы не потерять игры.")
                 .arg(folder_));
    QCOMPARE(FilesIn(elsewhere), QStringList{"recovery"});
    QCOMPARE(ReadBytes((elsewhere + "/recovery").toStdString()), std::string("precious"));
    QCOMPARE(TakeErrors(), QStringList());
}

void RecoveryPosixTest::ALinkInTheFolderIsNeverFollowed() {
    // The link that once had every copy written over its target: under the old copy's name, and
    // under the name of this program's copy.
    const std::string precious = dir_->File("precious.txt");
    WriteBytes(precious, "precious");
    QDir().mkpath(folder_);
    QVERIFY(QFile::link(QString::fromStdString(precious), folder_ + "/recovery"));
    RecoveryKeeper keeper(Doc(), folder_);
    QVERIFY(QFile::link(QString::fromStdString(precious), keeper.CopyPath()));
    keeper.Offer(&windows_->f1());
    QCOMPARE(int(QuestionBox::TheSeam().Asked().size()), 0);
    Click(Find<QPushButton>(windows_->f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
    RecordByKeys(windows_->f1(), "Урал", "Зенит", "на своём", " 21");
    keeper.Flush();
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ReadBytes(precious), std::string("precious"));
    // The copy took the link's place instead of writing through it.
    QVERIFY(!QFileInfo(keeper.CopyPath()).isSymLink());
    QCOMPARE(ReadCopy(keeper.CopyPath()).table, TableOf(Doc()));
    QVERIFY(QFileInfo(folder_ + "/recovery").isSymLink());
    // Saved: the copy goes, the target stays.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(dir_->File("cup.txt")));
    ClickMenu(windows_->f1(), "N7");
    keeper.Flush();
    QVERIFY(!Exists(keeper.CopyPath()));
    QCOMPARE(ReadBytes(precious), std::string("precious"));
}

KORVALEN_UI_TEST_MAIN(RecoveryPosixTest)
#include "tst_recoveryposix.moc"
