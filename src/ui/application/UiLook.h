#pragma once
// Fonts and colours of the windows: "MS Sans Serif" where the system has it, always by pixel size.

#include <QColor>
#include <QFont>

class QWidget;

namespace korvalen {

enum FontStyle { Regular = 0, Bold = 1, Italic = 2, Underline = 4 };

/// "MS Sans Serif" when installed, else the system's sans-serif, `pixels` high.
QFont WindowFont(int pixels, int style = Regular);

/// Sets the widget's text colour in every colour group, so that a disabled parent keeps it.
void SetTextColor(QWidget* widget, const QColor& color);

/// Gives `widget` and its children the look of enabled controls while it is disabled.
void KeepEnabledLook(QWidget* widget);

} // namespace korvalen
