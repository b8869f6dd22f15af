#pragma once
// The events of one window's controls, seen before the controls see them.

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace korvalen {

/// Hands `handler` every event sent to `window` or to any widget inside it, those made later
/// included, before the widget itself sees it: what an application-wide event filter would see of
/// that window, and nothing of any other. A true result keeps the event from the widget. The owner
/// deletes it before the handler's object goes, so no event of a window being taken apart reaches
/// a handler that has gone.
class WindowEvents : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    WindowEvents(QWidget* window, Handler handler, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Filters `widget` and every widget inside it.
    void Watch(QWidget* widget);

    Handler handler_;
};

} // namespace korvalen
