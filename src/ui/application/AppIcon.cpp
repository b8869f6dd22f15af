#include "ui/application/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources of a static library are registered only when something refers to them; the
// macro names a function at global scope, so this cannot live in a namespace.
static void RegisterIconResource() {
    Q_INIT_RESOURCE(korvalen);
}

namespace korvalen {

QIcon AppIcon() {
    RegisterIconResource();
    QSvgRenderer renderer(QStringLiteral(":/icons/korvalen.svg"));
    QIcon icon;
    if (!renderer.isValid()) {
        return icon;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace korvalen
