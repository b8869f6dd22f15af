/*
 * Picks out the Enter presses that reach the focused control of the given window, testing the
 * event type first because the cast to QKeyEvent is valid only for key events.
 */
#include "ui/widgets/EnterKey.h"

#include <QKeyEvent>
#include <QWidget>

namespace korvalen {

QWidget* EnterPressedOn(const QWidget* window, QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return nullptr;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window || !widget->hasFocus()) {
        return nullptr;
    }
    return widget;
}

} // namespace korvalen
