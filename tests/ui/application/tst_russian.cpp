// Qt's own texts in Russian: the file dialog's labels, an edit field's context menu, and the
// buttons of the error box and the questions, which keep the texts they always had.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTreeView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "support/UiTestSupport.h"
#include "ui/application/QtRussian.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/QuestionBox.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

/// Runs `look` on the modal window once it shows, then closes it with `close`.
void WhenShown(std::function<void(QWidget*)> look, std::function<void(QWidget*)> close) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look, close] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            look(modal);
            close(modal);
        }
    });
    timer->start(20);
}

// Qt's file dialogs take a file's type from the system's shell on Windows, not from Qt's texts.
#if defined(Q_OS_WIN)
constexpr bool TypesFromTheSystem = true;
#else
constexpr bool TypesFromTheSystem = false;
#endif

QStringList ButtonTexts(QWidget* box) {
    QStringList texts;
    for (QAbstractButton* button : box->findChild<QDialogButtonBox*>()->buttons()) {
        texts << button->text();
    }
    texts.sort();
    return texts;
}

} // namespace

class RussianTest : public QObject {
    Q_OBJECT
private slots:
    // Qt's own file dialog, whose texts are Qt's translation; Windows' own, the program's there,
    // takes its texts from Windows.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init() {
        // The real dialogs are shown here, not answered by the seams.
        ErrorBox::TheSeam().SetNeverShow(false);
        ErrorBox::TheSeam().Reset();
        FileDialog::TheSeam().SetNeverShow(false);
        FileDialog::TheSeam().Reset();
        QuestionBox::TheSeam().SetNeverShow(false);
        QuestionBox::TheSeam().Reset();
    }

    void FileDialogReadsRussian();
    void FileDialogsShowNoEnglish_data();
    void FileDialogsShowNoEnglish();
    void EditMenuReadsRussian();
    void BoxesKeepTheirButtons();
    void MissingTranslationIsNoError();
};

void RussianTest::FileDialogReadsRussian() {
    FileDialog dialog(QStringLiteral("SD"), FileDialog::Mode::Save, QString());
    QString fileName;
    QString lookIn;
    WhenShown(
        [&](QWidget* modal) {
            fileName = modal->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            lookIn = modal->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
        },
        [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(dialog.Execute(nullptr), std::nullopt);
    QCOMPARE(fileName.remove(QLatin1Char('&')), QStringLiteral("Имя файла:"));
    QVERIFY2(!lookIn.contains(QStringLiteral("Look")), qPrintable(lookIn));
}

// What the file dialogs show under a Russian locale, listed: labels, buttons and their tips, the
// header with its menu, the names and the type column; no English word of Qt's may remain.
void RussianTest::FileDialogsShowNoEnglish_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("open") << int(FileDialog::Mode::Open);
    QTest::newRow("save") << int(FileDialog::Mode::Save);
}

void RussianTest::FileDialogsShowNoEnglish() {
    QFETCH(int, mode);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sub")));
    QFile file(dir.filePath(QStringLiteral("cup.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1|A||0|0|0|\r\n");
    file.close();
    FileDialog dialog(QStringLiteral("SD"), FileDialog::Mode(mode), QStringLiteral("*.txt"),
                      dir.filePath(QStringLiteral("cup.txt")));
    QStringList shown;
    QString folderType;
    WhenShown(
        [&](QWidget* modal) {
            static_cast<QFileDialog*>(modal)->setViewMode(QFileDialog::Detail);
            auto* tree = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel* model = tree->model();
            if (!QTest::qWaitFor([&] { return model->rowCount(tree->rootIndex()) == 2; }, 10000)) {
                return;
            }
            for (QWidget* widget : modal->findChildren<QWidget*>()) {
                shown << widget->toolTip();
                if (auto* label = qobject_cast<QLabel*>(widget)) {
                    shown << label->text();
                } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                    shown << button->text();
                } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                    for (int i = 0; i < combo->count(); ++i) {
                        shown << combo->itemText(i);
                    }
                }
                for (QAction* action : widget->actions()) {
                    shown << action->text();
                }
            }
            for (int column = 0; column < model->columnCount(tree->rootIndex()); ++column) {
                shown << model->headerData(column, Qt::Horizontal).toString();
                // Sizes and dates are written in the system's locale, not translated: skipped; so
                // are the types where the system names them (Windows, in its own language).
                const bool listed = column == 0 || (column == 2 && !TypesFromTheSystem);
                for (int row = 0; row < model->rowCount(tree->rootIndex()) && listed; ++row) {
                    shown << model->index(row, column, tree->rootIndex()).data().toString();
                }
            }
            for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
                if (model->index(row, 0, tree->rootIndex()).data().toString() == QStringLiteral("Sub")) {
                    folderType = model->index(row, 2, tree->rootIndex()).data().toString();
                }
            }
        },
        [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(dialog.Execute(nullptr), std::nullopt);
    QLocale::setDefault(before);
    QVERIFY(shown.size() > 20);
    if (!TypesFromTheSystem) {
        QCOMPARE(folderType, QStringLiteral("Папка"));
    }
    // Latin letters are allowed only in the names the dialog was given.
    QStringList english;
    for (QString text : shown) {
        text.remove(QLatin1Char('&'));
        for (const QString& given : {dir.path(), QDir::toNativeSeparators(dir.path()), QStringLiteral("Sub"),
                                     QStringLiteral("cup.txt"), QStringLiteral("*.txt")}) {
            text.remove(given);
        }
        if (text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) {
            english << text;
        }
    }
    english.removeDuplicates();
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
}

void RussianTest::EditMenuReadsRussian() {
    QLineEdit edit(QStringLiteral("Зенит"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        }
    }
    QVERIFY2(texts.contains(QStringLiteral("Копировать")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(!texts.contains(QStringLiteral("Copy")), qPrintable(texts.join(QLatin1Char('|'))));
}

void RussianTest::BoxesKeepTheirButtons() {
    QStringList shown;
    auto look = [&](QWidget* modal) {
        shown = ButtonTexts(modal);
    };
    WhenShown(look, [](QWidget* modal) { static_cast<QMessageBox*>(modal)->accept(); });
    ErrorBox::Show(nullptr, "File not found");
    QCOMPARE(shown, QStringList{"OK"});

    WhenShown(look, [](QWidget* modal) { static_cast<QMessageBox*>(modal)->reject(); });
    QCOMPARE(QuestionBox::Ask(nullptr, QStringLiteral("Korvalen "), QStringLiteral("Сохранить изменения?")),
             QuestionBox::Answer::Cancel);
    QCOMPARE(shown, (QStringList{"Да", "Нет", "Отмена"}));

    WhenShown(look, [](QWidget* modal) { static_cast<QMessageBox*>(modal)->reject(); });
    QCOMPARE(QuestionBox::Ask(nullptr, QStringLiteral("Korvalen "), QStringLiteral("Продолжить?"),
                              QuestionBox::Buttons::YesNo),
             QuestionBox::Answer::No);
    QCOMPARE(shown, (QStringList{"Да", "Нет"}));
}

void RussianTest::MissingTranslationIsNoError() {
    QTemporaryDir empty;
    QVERIFY(!InstallQtRussian(*qApp, empty.path()));
    // What was installed at start-up still holds.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:").remove(QLatin1Char('&')),
             QStringLiteral("Имя файла:"));
}

KORVALEN_UI_TEST_MAIN(RussianTest)
#include "tst_russian.moc"
