// The error box's text and caption, the one place exceptions are caught, and the exact
// conversion of texts between the widgets and the core.

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "model/Errors.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/Text.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {
/// An object whose event handler throws, as a handler outside the guarded slots might.
class ThrowingObject : public QObject {
public:
    // Throws for QEvent::User alone, so the events Qt itself sends still reach QObject::event().
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            throw AppError("thrown from an event");
        }
        return QObject::event(e);
    }
};
} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Qt Test runs init() before each data row. The seam is shared by the whole program, so a
        // message left from an earlier row would break the count of one checked below.
        ErrorBox::TheSeam().SetNeverShow(true);
        ErrorBox::TheSeam().Reset();
    }

    void FullStopAddedAfterCharactersSortingAfterIt_data();
    void FullStopAddedAfterCharactersSortingAfterIt();
    void GuardedReportsAndGoesOn();
    void ExceptionFromAnEventHandlerIsReported();
    void EveryByteSurvivesTheWidgetBoundary();
    void CharactersOutsideTheCodePageAreRefused_data();
    void CharactersOutsideTheCodePageAreRefused();
    void AShortMessagesBoxShowsItsWholeCaption();
};

// A full stop is added when the last character sorts after it (0x2E): '/' is 0x2F and the digits
// start at 0x30, while the quote (0x27) and the comma (0x2C) come before. Cyrillic letters lie
// from 0xC0 up in code page 1251, so they sort after it only when bytes compare as unsigned.
void ErrorBoxTest::FullStopAddedAfterCharactersSortingAfterIt_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << QByteArray("File not found") << "File not found.";
    QTest::newRow("ends in full stop") << QByteArray("Done.") << "Done.";
    QTest::newRow("ends in digit") << QByteArray("I/O error 105") << "I/O error 105.";
    QTest::newRow("quote sorts before") << QByteArray("'' is not valid'") << "'' is not valid'";
    QTest::newRow("comma sorts before") << QByteArray("a,") << "a,";
    QTest::newRow("slash sorts after") << QByteArray("a/") << "a/.";
    QTest::newRow("cyrillic letter") << QByteArray(Cp("Ошибка").c_str()) << "Ошибка.";
    // With no last character to compare, the text stays empty instead of becoming a lone full
    // stop.
    QTest::newRow("empty") << QByteArray() << "";
}

void ErrorBoxTest::FullStopAddedAfterCharactersSortingAfterIt() {
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    ErrorBox::Show(nullptr, message.toStdString());
    QCOMPARE(ErrorBox::TheSeam().Asked().size(), std::size_t(1));
    QCOMPARE(ErrorBox::TheSeam().Asked()[0].text, shown);
    QCOMPARE(ErrorBox::TheSeam().Asked()[0].caption, QStringLiteral("Korvalen "));
}

void ErrorBoxTest::GuardedReportsAndGoesOn() {
    int after = 0;
    // The exception must end inside slot(); if it came out, the increment after it would not be
    // reached.
    auto slot = KorvalenApplication::Guarded([] { throw IoError(2); });
    slot();
    ++after;
    QCOMPARE(after, 1);
    // RunGuarded() tells by its result whether the callable finished, and it catches a
    // std::exception that is not one of the program's own types.
    QVERIFY(!KorvalenApplication::RunGuarded([] { throw std::runtime_error("plain"); }));
    QVERIFY(KorvalenApplication::RunGuarded([] {}));
    QCOMPARE(TakeErrors(), (QStringList{"File not found.", "plain."}));
}

void ErrorBoxTest::ExceptionFromAnEventHandlerIsReported() {
    ThrowingObject object;
    QEvent event(QEvent::User);
    // sendEvent() delivers before it returns, through the application's notify(). No Guarded()
    // wrapper stands around this call, so the throw has to be caught on that path.
    QCoreApplication::sendEvent(&object, &event);
    QCOMPARE(TakeErrors(), QStringList{"thrown from an event."});
}

void ErrorBoxTest::EveryByteSurvivesTheWidgetBoundary() {
    std::string all;
    // Starts at 1, which leaves 255 bytes. Among them is 0x98, to which Windows-1251 assigns no
    // character, yet it must come back unchanged too.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const QString text = ToQString(all);
    QCOMPARE(text.size(), 255);
    QCOMPARE(TryToCp1251(text), std::optional<std::string>(all));
    QCOMPARE(ToQString(Cp("ёЁ№")), QStringLiteral("ёЁ№"));
}

void ErrorBoxTest::CharactersOutsideTheCodePageAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("latin a umlaut") << "Ä";
    QTest::newRow("cjk") << "中";
    QTest::newRow("emoji") << "⚽";
    // One character without a code refuses the whole text, although the rest would convert.
    QTest::newRow("inside a name") << "Урал Ä";
}

void ErrorBoxTest::CharactersOutsideTheCodePageAreRefused() {
    QFETCH(QString, text);
    QVERIFY(!TryToCp1251(text));
    QVERIFY_THROWS_EXCEPTION(AppError, ToCp1251(text));
    Cp1251Validator validator;
    int pos = 0;
    // Invalid, unlike Intermediate, makes a line edit reject the keystroke itself.
    QCOMPARE(validator.validate(text, pos), QValidator::Invalid);
}

// A window manager cuts the caption to the box's width less the title bar's icon, three buttons
// and the gaps between them (about 140 px under Openbox, more on Windows 10), in a bold face: the
// box of a short message read "Kor…len".
void ErrorBoxTest::AShortMessagesBoxShowsItsWholeCaption() {
    ErrorBox::TheSeam().SetNeverShow(false);
    int width = 0;
    QString caption;
    QFont bold;
    auto* timer = new QTimer;
    // Show() does not return while the box is open, so a timer started beforehand answers it from
    // inside its event loop. A tick that finds no box yet does nothing, and the next one looks
    // again.
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            // The measurements are copied out before accept(), because the box need not outlive
            // Show().
            width = box->width();
            caption = box->windowTitle();
            bold = box->font();
            bold.setBold(true);
            box->accept();
        }
    });
    timer->start(20);
    ErrorBox::Show(nullptr, "File access denied");
    delete timer;
    QCOMPARE(caption, QStringLiteral("Korvalen "));
    constexpr int IconAndButtons = 140;
    // A caption 70 px wide, for example, needs a box of at least 210 px.
    const int needed = QFontMetrics(bold).horizontalAdvance(caption) + IconAndButtons;
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px wide, %2 needed").arg(width).arg(needed)));
}

KORVALEN_UI_TEST_MAIN(ErrorBoxTest)
#include "tst_errorbox.moc"
