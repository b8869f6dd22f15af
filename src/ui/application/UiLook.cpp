/*
 * Picks the windows' font and changes widget colours through palettes. The font family is chosen
 * once and shared by all later calls, while size and style are applied to each returned font
 * separately. The colour functions copy a widget's palette, change the copy and set it back.
 */
#include "ui/application/UiLook.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace korvalen {

QFont WindowFont(int pixels, int style) {
    // Settled on the first call, which needs the application object to exist because it asks the
    // font database.
    static const QString family = [] {
        // The layout was measured in MS Sans Serif; fonts with Arial's metrics come closest to its
        // widths, so texts keep fitting their places.
        const QStringList families = QFontDatabase::families();
        for (const char* wanted : {"MS Sans Serif", "Liberation Sans", "Arial"}) {
            if (families.contains(QString::fromLatin1(wanted))) {
                return QString::fromLatin1(wanted);
            }
        }
        QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        sans.setStyleHint(QFont::SansSerif);
        return sans.family();
    }();
    QFont font(family);
    font.setPixelSize(pixels);
    // The style is a set of bits: 3 gives bold and italic without underline.
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(palette);
}

void KeepEnabledLook(QWidget* widget) {
    QPalette palette = widget->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // NoRole lies inside the counted range but stands for no colour, so it is passed over.
        if (r == QPalette::NoRole) {
            continue;
        }
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
    }
    widget->setPalette(palette);
    // Only direct children are listed, since the recursion reaches the deeper ones.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        KeepEnabledLook(child);
    }
}

} // namespace korvalen
