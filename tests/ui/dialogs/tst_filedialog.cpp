// A file dialog run for real: the path it gives, and when the dialog it showed is taken down.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "ui/dialogs/FileDialogs.h"

using namespace korvalen;

namespace {

// Accepts the next modal file dialog as a user does: `path` as its file name, then Enter. The
// folder the dialog showed goes to `shown` when given.
void AcceptWhenShown(const QString& path, QString* shown = nullptr) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path, shown] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            if (shown) {
                *shown = dialog->directory().absolutePath();
            }
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    });
    timer->start(20);
}

QList<QFileDialog*> FileDialogs() {
    QList<QFileDialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
            found << dialog;
        }
    }
    return found;
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The test answers the dialog through Qt's own widgets, which a system's own dialog (Windows'
    // is the program's there) does not have.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    // The dialog is taken down only after the command that ran it has had its turn, so that the
    // cost of taking it down comes after what the command shows; it is gone soon after, and the
    // next run shows a dialog of its own.
    void AcceptedDialogIsTakenDownAfterTheCommand() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cup.txt"));
        FileDialog od1(QStringLiteral("OD1"), FileDialog::Mode::Open, QStringLiteral("*.txt"),
                       QStringLiteral("*.txt"));
        AcceptWhenShown(path);
        QCOMPARE(od1.Execute(nullptr), std::optional<QString>(path));
        QCOMPARE(FileDialogs().size(), 1);
        QVERIFY(!FileDialogs().constFirst()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(FileDialogs().isEmpty(), 5000);

        const QString second = dir.filePath(QStringLiteral("league.txt"));
        AcceptWhenShown(second);
        QCOMPARE(od1.Execute(nullptr), std::optional<QString>(second));
        QCOMPARE(od1.StartName(), second);
        QCOMPARE(FileDialogs().size(), 1);
    }

    // The window a dialog was run from is the active one again once the dialog is accepted, so
    // that its Enter works: under X11 a name accepted while the list of matching names showed left
    // no window active (that list hands the activation back to the hidden dialog), and the
    // offscreen platform hands none back at all.
    void TheWindowIsActiveAgainAfterTheDialog() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cup.txt"));
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        FileDialog sd1(QStringLiteral("SD1"), FileDialog::Mode::Save, QStringLiteral("*.txt"),
                       QStringLiteral("*.txt"));
        AcceptWhenShown(path);
        QCOMPARE(sd1.Execute(&window), std::optional<QString>(path));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }

    // A dialog not yet taken down goes with its FileDialog, and one run soon after another
    // replaces it instead of piling up.
    void DialogGoesWithItsOwnerAndWithTheNextRun() {
        QTemporaryDir dir;
        auto sd = std::make_unique<FileDialog>(QStringLiteral("SD"), FileDialog::Mode::Save, QString());
        for (const char* name : {"a.txt", "b.txt"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            AcceptWhenShown(path);
            QCOMPARE(sd->Execute(nullptr), std::optional<QString>(path));
            QCOMPARE(FileDialogs().size(), 1);
        }
        sd.reset();
        QVERIFY(FileDialogs().isEmpty());
    }

    // A dialog with no folder of its own starts where the user last was: the folder of the file
    // chosen in another dialog, or of the table opened without one; a dialog that has a file of its
    // own starts beside it.
    void ADialogWithoutAFolderStartsWhereTheLastFileWas() {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(QDir().mkdir(second.filePath(QStringLiteral("Мои турниры"))));
        const QString cup = first.filePath(QStringLiteral("cup.txt"));
        FileDialog od1(QStringLiteral("OD1"), FileDialog::Mode::Open, QStringLiteral("*.txt"),
                       QStringLiteral("*.txt"));
        QString shown;
        AcceptWhenShown(cup, &shown);
        QCOMPARE(od1.Execute(nullptr), std::optional<QString>(cup));

        FileDialog sd(QStringLiteral("SD"), FileDialog::Mode::Save, QStringLiteral("*.txt"));
        const QString copy = first.filePath(QStringLiteral("copy.txt"));
        AcceptWhenShown(copy, &shown);
        QCOMPARE(sd.Execute(nullptr), std::optional<QString>(copy));
        QCOMPARE(shown, QDir(first.path()).absolutePath());

        const QString opened = second.filePath(QStringLiteral("Мои турниры/Кубок.txt"));
        FileDialog::UseFolderOf(opened);
        FileDialog sdList(QStringLiteral("SDList"), FileDialog::Mode::Save, QStringLiteral("*.txt"),
                          QStringLiteral("*.txt"));
        AcceptWhenShown(second.filePath(QStringLiteral("list.txt")), &shown);
        QVERIFY(sdList.Execute(nullptr));
        QCOMPARE(shown, QFileInfo(opened).absolutePath());

        AcceptWhenShown(cup, &shown);
        QVERIFY(od1.Execute(nullptr));
        QCOMPARE(shown, QDir(first.path()).absolutePath());
    }
};

QTEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
