#pragma once
// The Enter key of a window with a default button, seen from the window's event filter.

class QEvent;
class QObject;
class QWidget;

namespace korvalen {

/// The control of `window` that has the focus when `event` is an Enter (or keypad Enter) key
/// press sent to it, else null. Popups (an open combo list, a menu) are windows of their own and
/// keep their Enter.
QWidget* EnterPressedOn(const QWidget* window, QObject* watched, QEvent* event);

} // namespace korvalen
