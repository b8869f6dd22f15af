#include "ui/widgets/WindowEvents.h"

#include <QChildEvent>
#include <QWidget>

#include <utility>

namespace korvalen {

WindowEvents::WindowEvents(QWidget* window, Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    Watch(window);
}

void WindowEvents::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        Watch(child);
    }
}

bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        // A widget is told of a child while the child is being made: filtering it now, and
        // the children it is told of in turn, covers everything made inside the window later.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            Watch(static_cast<QWidget*>(child));
        }
    }
    return handler_(watched, event);
}

} // namespace korvalen
