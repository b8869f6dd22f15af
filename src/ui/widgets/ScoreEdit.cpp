#include "ui/widgets/ScoreEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "model/Errors.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/WindowEvents.h"

namespace korvalen {

namespace {
constexpr int Places = 5;

/// Swallows the mouse press that moved the focus away from a refused score, and its release, so
/// the control of the edit's window that was clicked (BitBtn1, say) does not act on the score the
/// edit has just refused.
class PressEater : public QObject {
public:
    explicit PressEater(QWidget* edit) : QObject(edit) {
        new WindowEvents(
            edit->window(), [this](QObject*, QEvent* event) { return Eat(event); }, this);
    }

private:
    bool Eat(QEvent* event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressEaten_ = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (pressEaten_) {
                deleteLater();
            }
            return pressEaten_;
        default:
            return false;
        }
    }

    bool pressEaten_ = false;
};
} // namespace

ScoreEdit::ScoreEdit(QWidget* parent) : QLineEdit(parent) {
    // Place 1 optional digit, place 2 required digit, the literal ":", place 4 required, place 5 optional.
    setInputMask(QStringLiteral("09:90;_"));
    setText(QStringLiteral("  :  "));
    focusText_ = text();
    connect(this, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this] { DropForeignDigits(); });
}

void ScoreEdit::DropForeignDigits() {
    // The mask takes any Unicode digit ("５", "²"), which the score cannot hold: such a place
    // becomes blank again, whether it was typed, pasted or dropped.
    const QString shown = displayText();
    QString clean(Places, QLatin1Char(' '));
    bool foreign = false;
    for (int i = 0; i < Places && i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (i == 2) {
            clean[i] = QLatin1Char(':');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            clean[i] = c;
        } else if (c != QLatin1Char('_') && c != QLatin1Char(' ')) {
            foreign = true;
        }
    }
    if (!foreign) {
        return;
    }
    const int cursor = cursorPosition();
    setText(clean);
    setCursorPosition(cursor);
}

QString ScoreEdit::ScoreQText() const {
    // text() drops blanks, so the places are read off the displayed text.
    QString shown = displayText();
    QString score(Places, QLatin1Char(' '));
    for (int i = 0; i < Places && i < shown.size(); ++i) {
        if (i == 2) {
            score[i] = QLatin1Char(':');
        } else if (shown[i].isDigit()) {
            score[i] = shown[i];
        }
    }
    score[2] = QLatin1Char(':');
    return score;
}

std::string ScoreEdit::ScoreText() const {
    return ToCp1251(ScoreQText());
}

int ScoreEdit::FirstBlankRequiredPlace() const {
    const QString score = ScoreQText();
    for (int place : {1, 3}) {
        if (score[place] == QLatin1Char(' ')) {
            return place;
        }
    }
    return -1;
}

void ScoreEdit::ReturnTo(int place) {
    refocusing_ = true;
    setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
    deselect();
    setCursorPosition(place);
}

void ScoreEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a menu, or being called back after a refusal, keeps
    // the edit's changes and the text Escape restores.
    const Qt::FocusReason reason = event->reason();
    if (refocusing_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return;
    }
    focusText_ = text();
    changed_ = false;
}

void ScoreEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a menu is not leaving the edit for another control. Nor is a
    // click into another window: Windows may hand that window's control the focus (a mouse focus
    // change) before it tells that the window became active.
    const Qt::FocusReason reason = event->reason();
    const QWidget* next = QApplication::focusWidget();
    if (!changed_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        !isVisible() || !window()->isActiveWindow() || (next && next->window() != window())) {
        return;
    }
    const int blank = FirstBlankRequiredPlace();
    if (blank < 0) {
        return;
    }
    QApplication::beep();
    if (reason == Qt::MouseFocusReason && QApplication::mouseButtons() != Qt::NoButton && !pressEater_) {
        pressEater_ = new PressEater(this);
    }
    ReturnTo(blank);
    // No box may open inside a focus change.
    QPointer<ScoreEdit> self(this);
    QTimer::singleShot(0, this, [self] {
        // A release not yet seen would otherwise eat the first click on the box's OK.
        if (self && self->pressEater_) {
            delete self->pressEater_.data();
        }
        KorvalenApplication::ReportException(
            std::make_exception_ptr(AppError("Invalid input value.  Use escape key to abandon changes")));
        if (self) {
            const int place = self->FirstBlankRequiredPlace();
            if (place >= 0) {
                self->ReturnTo(place);
            }
        }
    });
}

void ScoreEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && changed_) {
        setText(focusText_);
        changed_ = false;
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace korvalen
