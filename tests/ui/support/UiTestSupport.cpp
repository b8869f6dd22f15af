/*
 * Sets up the two windows for a test and drives them through the same mouse, key and menu events a
 * user causes. The dialog seams are prepared first, then both forms are built over one tournament,
 * one set of names and one save question, and connected. The typing helpers build on each other:
 * RecordByKeys fills three combos through TypeInto, which types through TypeText, and finishes in
 * the score field. Controls are looked up by object name at each use.
 */
#include "support/UiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>

#include "model/Cp1251.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/export/PrintPreview.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/windows/ConnectWindows.h"

namespace korvalen::testing {

Windows::Windows() {
    // The seams are reached through static calls, so their state is shared by the whole process.
    // They are set before the forms exist, and each new Windows starts from the same state.
    ErrorBox::TheSeam().SetNeverShow(true);
    ErrorBox::TheSeam().Reset();
    FileDialog::TheSeam().SetNeverShow(true);
    FileDialog::TheSeam().Reset();
    QuestionBox::TheSeam().SetNeverShow(true);
    QuestionBox::TheSeam().Reset();
    PrintPreview::TheSeam().SetNeverShow(true);
    PrintPreview::TheSeam().Reset();
    ProgressDialog::TheSeam().SetNeverShow(true);
    ProgressDialog::TheSeam().Reset();
    ProgressDialog::TakeStepCount();
    form1 = std::make_unique<TForm1>(tournament, names, question);
    form2 = std::make_unique<TForm2>(tournament, names, question);
    ConnectWindows(*form1, *form2);
    form1->show();
    QApplication::setActiveWindow(form1.get());
    // A missed exposure only warns; the test goes on.
    if (!QTest::qWaitForWindowExposed(form1.get())) {
        qWarning("Form1 was not exposed");
    }
}

Windows::~Windows() {
    // The forms go in the reverse of their creation, while the tournament, names and question they
    // were given still live.
    form2.reset();
    form1.reset();
}

QListWidget* List1(TForm2& form2) {
    // A hidden window gets the show event alone: its handler runs, but nothing sets the window
    // visible.
    if (!form2.isVisible()) {
        QShowEvent show;
        QCoreApplication::sendEvent(&form2, &show);
    }
    return Find<QListWidget>(form2, "List1");
}

QStringList TakeErrors() {
    QStringList texts;
    for (const ErrorBox::Record& record : ErrorBox::TheSeam().TakeAsked()) {
        if (record.caption != QStringLiteral("Korvalen ")) {
            // A wrong caption adds an entry of its own before the text, so a test comparing the
            // whole list fails on it.
            texts << QStringLiteral("<wrong caption '%1'>").arg(record.caption);
        }
        texts << record.text;
    }
    return texts;
}

void ClickMenu(TForm1& form, const char* objectName) {
    Find<QAction>(form, objectName)->trigger();
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void ActivateForm1() {
    // The window manager activates Form1 when Form2 hides; offscreen, nothing does.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("Form1")) {
            QApplication::setActiveWindow(top);
            if (!QTest::qWaitForWindowActive(top)) {
                qWarning("Form1 did not become active");
            }
        }
    }
}

void TypeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        // ASCII letters and digits have Qt key codes equal to their upper-case character: 'a'
        // gives 65, Qt::Key_A. Others, such as a Cyrillic letter or ':', go as Key_unknown, and
        // the event's text carries the character.
        const Qt::Key key =
            ch.unicode() < 128 && ch.isLetterOrNumber() ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
}

void ConfirmTeams(TForm2& form2, const QStringList& names) {
    // Let a pending activation of Form2 land before Form1 is made active again.
    if (form2.isVisible() && !QTest::qWaitForWindowActive(&form2)) {
        qWarning("Form2 did not become active");
    }
    auto* edit1 = Find<QLineEdit>(form2, "Edit1");
    for (const QString& name : names) {
        edit1->selectAll();
        edit1->clear();
        TypeText(edit1, name);
        Click(Find<QPushButton>(form2, "Add"));
    }
    Click(Find<QPushButton>(form2, "BOk"));
    ActivateForm1();
}

void TypeInto(QComboBox* combo, const QString& text) {
    combo->setFocus(Qt::TabFocusReason);
    combo->lineEdit()->selectAll();
    // Deleting by key counts as a user's edit, so the line edit emits textEdited, which setText
    // would not.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
    TypeText(combo->lineEdit(), text);
}

void TypeScore(TForm1& form, const QString& keys) {
    auto* edit = Find<ScoreEdit>(form, "ME1");
    edit->setFocus(Qt::TabFocusReason);
    edit->setCursorPosition(0);
    for (QChar key : keys) {
        if (key == QLatin1Char(' ')) {
            // Delete blanks the place under the cursor without moving it.
            QTest::keyClick(edit, Qt::Key_Delete);
            // Right steps past the blanked place, so the next key lands on the one after it.
            QTest::keyClick(edit, Qt::Key_Right);
        } else {
            // Keys must be Latin-1: toLatin1 gives 0 for any other character.
            QTest::keyClick(edit, key.toLatin1());
        }
    }
}

void RecordByKeys(TForm1& form, const QString& winner, const QString& loser, const QString& field,
                  const QString& scoreKeys) {
    TypeInto(Find<QComboBox>(form, "CB1"), winner);
    TypeInto(Find<QComboBox>(form, "CB2"), loser);
    TypeInto(Find<QComboBox>(form, "CB3"), field);
    TypeScore(form, scoreKeys);
    // Enter comes last, when both teams, the field and the score are in place.
    QTest::keyClick(Find<ScoreEdit>(form, "ME1"), Qt::Key_Return);
}

QString CellText(const StringGrid& grid, int col, int row) {
    return ToQString(grid.Cell(col, row));
}

QStringList RowTexts(const StringGrid& grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid.ColCount(); ++c) {
        texts << CellText(grid, c, row);
    }
    return texts;
}

std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

} // namespace korvalen::testing
