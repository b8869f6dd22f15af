#include "ui/application/AppIcon.h"

namespace korvalen {

// The pictures are drawn from the desktop's scalable icon when the program is built, so that no
// SVG plug-in is needed where the program runs.
QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/korvalen-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace korvalen
