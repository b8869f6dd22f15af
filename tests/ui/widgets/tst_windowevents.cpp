// A window's own event watch: it sees the key presses of every control of its window, those made
// after it and those inside them included, and of no other window; gone, it sees nothing.

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "support/UiTestSupport.h"
#include "ui/widgets/WindowEvents.h"

using namespace korvalen;

class WindowEventsTest : public QObject {
    Q_OBJECT
private slots:
    void SeesTheWindowsControlsOnly();
    void AcceptedEventNeverReachesTheControl();
    void DeletedWatchSeesNothing();
};

namespace {

/// Counts the key presses the watch was handed, by the object they were sent to.
struct Seen {
    std::vector<QObject*> keys;
    WindowEvents::Handler Handler(bool keep = false) {
        return [this, keep](QObject* watched, QEvent* event) {
            if (event->type() == QEvent::KeyPress) {
                keys.push_back(watched);
                return keep;
            }
            return false;
        };
    }
};

} // namespace

void WindowEventsTest::SeesTheWindowsControlsOnly() {
    QWidget window;
    auto* before = new QLineEdit(&window);
    Seen seen;
    WindowEvents watch(&window, seen.Handler());
    // Made after the watch: a panel, and a control made inside it later still.
    auto* panel = new QWidget(&window);
    auto* inside = new QLineEdit(panel);
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    const std::vector<QWidget*> targets{before, inside, elsewhere, &window};
    for (QWidget* target : targets) {
        QTest::keyClick(target, Qt::Key_A);
    }
    QCOMPARE(seen.keys, (std::vector<QObject*>{before, inside, &window}));
    QCOMPARE(before->text(), QStringLiteral("a"));
}

void WindowEventsTest::AcceptedEventNeverReachesTheControl() {
    QWidget window;
    Seen seen;
    WindowEvents watch(&window, seen.Handler(true));
    auto* edit = new QLineEdit(&window);
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(seen.keys.size(), std::size_t{1});
    QCOMPARE(edit->text(), QString());
}

void WindowEventsTest::DeletedWatchSeesNothing() {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    Seen seen;
    auto watch = std::make_unique<WindowEvents>(&window, seen.Handler(true));
    watch.reset();
    QTest::keyClick(edit, Qt::Key_A);
    QVERIFY(seen.keys.empty());
    QCOMPARE(edit->text(), QStringLiteral("a"));
}

KORVALEN_UI_TEST_MAIN(WindowEventsTest)
#include "tst_windowevents.moc"
