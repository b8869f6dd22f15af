// Qt's own texts in Russian: the file dialog's labels, an edit field's context menu, and the
// buttons of the error box and the questions, which keep the texts they always had.

#include <QAbstractButton>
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
