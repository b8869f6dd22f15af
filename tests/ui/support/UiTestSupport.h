#pragma once
// Helpers for window tests: the two windows as the program creates them, seams that answer dialogs
// and record error boxes, and short ways to drive the controls.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/ErrorBox.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

class QComboBox;
class QListWidget;
class QWidget;

namespace korvalen::testing {

/// Form1 and the hidden Form2, created in the program's order; the seams are reset, boxes are
/// recorded and dialogs with no queued answer are cancelled (and counted) rather than shown.
struct Windows {
    Windows();
    ~Windows();
    Tournament tournament;
    TeamNames names;
    SaveQuestion question{tournament};
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;

    TForm1& f1() { return *form1; }
    TForm2& f2() { return *form2; }
};

/// The control of `window` with the object name its description gives it (CB1, SG, N5, BOk...);
/// the test stops at once when there is none of that kind, so a renamed control never passes
/// unseen.
template <class T> T* Find(const QObject& window, const char* objectName) {
    T* child = window.findChild<T*>(QString::fromLatin1(objectName));
    if (!child) {
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), T::staticMetaObject.className(),
               objectName);
    }
    return child;
}
/// List1 as the team list window shows it: the names the window holds back while it is hidden
/// are given to the list as its showing gives them, and the window stays as it was.
QListWidget* List1(TForm2& form2);

/// The error boxes recorded since the last call, text only; caption checked to be "Korvalen ".
QStringList TakeErrors();

/// Triggers the menu item with `objectName` as a click on it does.
void ClickMenu(TForm1& form, const char* objectName);
/// A left click in the middle of the widget.
void Click(QWidget* widget);

/// Makes Form1 the active window again, as hiding Form2 does on a desktop.
void ActivateForm1();
/// Types `text` key by key, any character (QTest::keyClicks takes Latin-1 only).
void TypeText(QWidget* widget, const QString& text);
/// Types the list of names into Edit1 with ">>" after each, then presses OK.
void ConfirmTeams(TForm2& form2, const QStringList& names);
/// Picks or types a team: the combo's edit text replaced by `text` through the keyboard.
void TypeInto(QComboBox* combo, const QString& text);
/// Types the score's keys into ME1 after selecting its text, e.g. "3" "1" -> " 3:1 " needs " 3 1".
void TypeScore(TForm1& form, const QString& keys);
/// Records one game by keys: winner, loser, field, score keys, then Enter in ME1.
void RecordByKeys(TForm1& form, const QString& winner, const QString& loser, const QString& field,
                  const QString& scoreKeys);

/// The shown text of SG or SG2 cell (col, row) in grid coordinates.
QString CellText(const StringGrid& grid, int col, int row);
/// The texts of row `row` of the grid from column 0 to ColCount - 1.
QStringList RowTexts(const StringGrid& grid, int row);

/// Windows-1251 bytes of a UTF-8 literal.
std::string Cp(const char* utf8);

} // namespace korvalen::testing

/// main() for a window test: the program's own application object around QTest::qExec.
#define KORVALEN_UI_TEST_MAIN(TestClass)                                                                     \
    int main(int argc, char** argv) {                                                                        \
        korvalen::KorvalenApplication app(argc, argv);                                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
