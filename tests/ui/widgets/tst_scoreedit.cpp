// The score edit ME1: what it delivers for typed keys, its refusal of an incomplete changed score,
// and Escape.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/UiTestSupport.h"
#include "ui/widgets/ScoreEdit.h"

using namespace korvalen;
using namespace korvalen::testing;

// Drives the edit found as ME1 in the main window with simulated keys and clicks, then compares
// its text, cursor and focus and the messages collected by the error box seam. Each test starts
// from new windows with teams A and B confirmed and no message pending. A refusal may arrive after
// the key or click returns, so tests poll the seam before TakeErrors, which both returns and
// clears the messages. Where no message may come, they wait 20 ms first so that a late one is
// still caught.
class ScoreEditTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, so a score typed
    // in one row never reaches the next.
    void init() {
        windows_ = std::make_unique<Windows>();
        OpenPanel();
    }
    void cleanup() { windows_.reset(); }

    void DeliversFivePlaces_data();
    void DeliversFivePlaces();
    void InitialTextIsBlankScore();
    void RefusesChangedScoreWithBlankRequiredPlace_data();
    void RefusesChangedScoreWithBlankRequiredPlace();
    void ClickElsewhereIsRefusedAndDoesNotAct();
    void ControlOfAnotherWindowTakingTheFocusIsNoRefusal();
    void UnchangedScoreLeavesWithoutCheck();
    void CompleteScoreLeavesFreely();
    void EscapeRestoresTextOfFocusIn();
    void OnlyDigitsAreTaken();
    void OnlyAsciiDigitsAreTakenTypedOrPasted_data();
    void OnlyAsciiDigitsAreTakenTypedOrPasted();

private:
    // Messages raised while the teams are confirmed are dropped here; otherwise a test's first
    // TakeErrors would return them along with its own.
    void OpenPanel() {
        ConfirmTeams(windows_->f2(), {QStringLiteral("A"), QStringLiteral("B")});
        TakeErrors();
    }
    // Looked up on each call and not kept, because init() replaces the windows and a stored
    // pointer would dangle.
    ScoreEdit* Me1() { return Find<ScoreEdit>(windows_->f1(), "ME1"); }
    std::unique_ptr<Windows> windows_;
};

void ScoreEditTest::DeliversFivePlaces_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("score");
    // Keys typed from place 1; a space makes a place blank.
    QTest::newRow("two full numbers") << QStringLiteral("1203") << QStringLiteral("12:03");
    // The colon is place 3 and is skipped while typing: the space blanks place 1, 3 goes to place
    // 2, 1 to place 4, and place 5 stays blank.
    QTest::newRow("one digit each in places 2 and 4") << QStringLiteral(" 31") << QStringLiteral(" 3:1 ");
    QTest::newRow("one digit in place 1") << QStringLiteral("3  1") << QStringLiteral("3 : 1");
    QTest::newRow("nothing typed over blanks") << QStringLiteral("    ") << QStringLiteral("  :  ");
    // Place 4 is blank here, which leaving the edit would refuse; the row works because the test
    // reads the text without moving the focus.
    QTest::newRow("second number blank") << QStringLiteral("12") << QStringLiteral("12:  ");
}

void ScoreEditTest::DeliversFivePlaces() {
    QFETCH(QString, keys);
    QFETCH(QString, score);
    TypeScore(windows_->f1(), keys);
    QCOMPARE(Me1()->ScoreQText(), score);
    // Blank places are delivered as spaces and not dropped, so the length is five even for an
    // empty score.
    QCOMPARE(Me1()->ScoreText().size(), std::size_t(5));
}

void ScoreEditTest::InitialTextIsBlankScore() {
    QCOMPARE(Me1()->ScoreQText(), QStringLiteral("  :  "));
    // The underscores exist only in the displayed text; ScoreQText gives spaces in the same
    // places.
    QCOMPARE(Me1()->displayText(), QStringLiteral("__:__"));
    QVERIFY(!Me1()->IsChanged());
}

// The cursor column counts from 0, so it is the blank place's number less one. "3 12" gives "3
// :12", where place 2 is blank and the cursor goes to 1; " 3 1" gives " 3: 1", where place 4 is
// blank and the cursor goes to 3.
void ScoreEditTest::RefusesChangedScoreWithBlankRequiredPlace_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("cursor");
    QTest::newRow("place 2 blank") << QStringLiteral("3 12") << 1;
    QTest::newRow("place 4 blank") << QStringLiteral(" 3 1") << 3;
    QTest::newRow("both blank: place 2 first") << QStringLiteral("1") << 1;
}

void ScoreEditTest::RefusesChangedScoreWithBlankRequiredPlace() {
    QFETCH(QString, keys);
    QFETCH(int, cursor);
    TypeScore(windows_->f1(), keys);
    QVERIFY(Me1()->IsChanged());
    QVERIFY(Me1()->hasFocus());
    QTest::keyClick(Me1(), Qt::Key_Tab);
    // Polls because the message may be raised only once the event loop runs again; TakeErrors
    // straight after the key could find nothing.
    QTRY_VERIFY(!ErrorBox::TheSeam().Asked().empty());
    QCOMPARE(TakeErrors(),
             QStringList{QStringLiteral("Invalid input value.  Use escape key to abandon changes.")});
    QVERIFY(Me1()->hasFocus());
    QCOMPARE(Me1()->cursorPosition(), cursor);
    // The refusal stands until the score is completed or abandoned.
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTRY_VERIFY(!ErrorBox::TheSeam().Asked().empty());
    QCOMPARE(TakeErrors().size(), 1);
    QVERIFY(Me1()->hasFocus());
}

void ScoreEditTest::ClickElsewhereIsRefusedAndDoesNotAct() {
    TForm1& f1 = windows_->f1();
    // Both teams are valid, so the incomplete score is the only thing that can stop the button.
    Find<QComboBox>(f1, "CB1")->setEditText("A");
    Find<QComboBox>(f1, "CB2")->setEditText("B");
    TypeScore(f1, " 3");
    Click(Find<QPushButton>(f1, "BitBtn1"));
    QTRY_VERIFY(!ErrorBox::TheSeam().Asked().empty());
    // Gives a delayed button action or a second message time to show up before the checks below.
    QTest::qWait(20);
    // Only the refusal: the click that took the focus away records no game.
    QCOMPARE(TakeErrors(),
             QStringList{QStringLiteral("Invalid input value.  Use escape key to abandon changes.")});
    QVERIFY(Me1()->hasFocus());
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, std::string());
    // The next click, with a complete score, acts.
    TypeScore(f1, " 31");
    Click(Find<QPushButton>(f1, "BitBtn1"));
    QCOMPARE(TakeErrors(), QStringList());
    // The accepted score is " 3:1 ", a win for A, which brings three points.
    QCOMPARE(windows_->tournament.Store().Teams[0].ochki, std::string("3"));
}

// The focus handed by a click to a control of another window while the main window still counts
// as active (as Windows does when the click activates that window) is not leaving the edit for
// another control of its window; coming back, the edit still refuses the incomplete score.
void ScoreEditTest::ControlOfAnotherWindowTakingTheFocusIsNoRefusal() {
    TypeScore(windows_->f1(), QStringLiteral(" 3"));
    QVERIFY(Me1()->hasFocus());
    // A popup counts as active while it shows, so its edit takes the focus at once.
    QWidget other(nullptr, Qt::Popup);
    auto* edit = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    edit->setFocus(Qt::MouseFocusReason);
    // These two checks establish the case itself: the focus is in the popup's edit while the main
    // window is still the active one.
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(QApplication::activeWindow(), &windows_->f1());
    QTest::qWait(20);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(QApplication::focusWidget(), edit);
    // The popup has to go before the main window can be activated and the focus handed back.
    other.hide();
    ActivateForm1();
    Me1()->setFocus(Qt::ActiveWindowFocusReason);
    QVERIFY(Me1()->hasFocus());
    QVERIFY(Me1()->IsChanged());
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTRY_VERIFY(!ErrorBox::TheSeam().Asked().empty());
    QCOMPARE(TakeErrors(),
             QStringList{QStringLiteral("Invalid input value.  Use escape key to abandon changes.")});
}

// Both required places are blank here, yet Tab passes: the check applies only to a score that was
// changed.
void ScoreEditTest::UnchangedScoreLeavesWithoutCheck() {
    Me1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(TakeErrors().isEmpty());
    QVERIFY(!Me1()->hasFocus());
}

void ScoreEditTest::CompleteScoreLeavesFreely() {
    // Gives " 2:0 ": places 1 and 5 may stay blank, since only places 2 and 4 are required.
    TypeScore(windows_->f1(), QStringLiteral(" 20"));
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(TakeErrors().isEmpty());
    QVERIFY(!Me1()->hasFocus());
    QCOMPARE(Me1()->ScoreQText(), QStringLiteral(" 2:0 "));
}

void ScoreEditTest::EscapeRestoresTextOfFocusIn() {
    TypeScore(windows_->f1(), QStringLiteral("1203"));
    // Leaving with 12:03 accepted makes it the text held at the next focus-in, which is what
    // Escape must bring back, not the initial blank score.
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(TakeErrors().isEmpty());
    // Back in the edit, a half-typed change and its refusal are abandoned with Escape.
    Me1()->setFocus(Qt::TabFocusReason);
    Me1()->setCursorPosition(0);
    // The 4 overwrites the 1 and moves the cursor to place 2, which Delete then blanks: "4 :03"
    // lacks a required place, so the Tab is refused.
    QTest::keyClick(Me1(), '4');
    QTest::keyClick(Me1(), Qt::Key_Delete);
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTRY_VERIFY(!ErrorBox::TheSeam().Asked().empty());
    QCOMPARE(TakeErrors().size(), 1);
    QVERIFY(Me1()->hasFocus());
    QTest::keyClick(Me1(), Qt::Key_Escape);
    QCOMPARE(Me1()->ScoreQText(), QStringLiteral("12:03"));
    QTest::keyClick(Me1(), Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(TakeErrors().isEmpty());
    QVERIFY(!Me1()->hasFocus());
}

// Checks only that the colon keeps its place and no letter gets in; where the digits 1 and 2 land
// is left open.
void ScoreEditTest::OnlyDigitsAreTaken() {
    TypeScore(windows_->f1(), QStringLiteral("a1:b2"));
    QCOMPARE(Me1()->ScoreQText().at(2), QLatin1Char(':'));
    QVERIFY(!Me1()->ScoreQText().contains(QLatin1Char('a')));
    QVERIFY(!Me1()->ScoreQText().contains(QLatin1Char('b')));
}

void ScoreEditTest::OnlyAsciiDigitsAreTakenTypedOrPasted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    // A fullwidth five, a superscript two, an Arabic-Indic three: digits to Qt, not to the score.
    for (const QString& text :
         {QStringLiteral("1\uFF153"), QStringLiteral("1\u00B23"), QStringLiteral("\u0663\u0663")}) {
        // Each text runs twice, because typing sends it as key events while pasting hands it over
        // whole from the clipboard.
        QTest::newRow(qPrintable(QStringLiteral("typed ") + text)) << text << false;
        QTest::newRow(qPrintable(QStringLiteral("pasted ") + text)) << text << true;
    }
}

void ScoreEditTest::OnlyAsciiDigitsAreTakenTypedOrPasted() {
    QFETCH(QString, text);
    QFETCH(bool, paste);
    Me1()->setFocus(Qt::TabFocusReason);
    Me1()->setCursorPosition(0);
    if (paste) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(Me1(), Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(Me1(), text);
    }
    // The displayed text is checked apart from the delivered one: it may hold underscores, so the
    // test here is only for ASCII.
    const QString shown = Me1()->displayText();
    for (QChar c : shown) {
        QVERIFY2(c.unicode() < 128, qPrintable(shown));
    }
    for (QChar c : Me1()->ScoreQText()) {
        QVERIFY2(c == QLatin1Char(' ') || c == QLatin1Char(':') ||
                     (c >= QLatin1Char('0') && c <= QLatin1Char('9')),
                 qPrintable(Me1()->ScoreQText()));
    }
    QCOMPARE(Me1()->ScoreText().size(), std::size_t(5));
}

KORVALEN_UI_TEST_MAIN(ScoreEditTest)
#include "tst_scoreedit.moc"
