#include "ui/widgets/HistoryLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/dialogs/Text.h"

namespace korvalen {

HistoryLabel::HistoryLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    MeasureCodePage();
}

void HistoryLabel::MeasureCodePage() {
    const QFontMetricsF metrics(font());
    for (int byte = 0; byte < 256; ++byte) {
        advances_[byte] = metrics.horizontalAdvance(ToQString(std::string(1, static_cast<char>(byte))));
    }
}

void HistoryLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    setText(ToQString(caption_));
    qreal width = 0;
    for (unsigned char byte : caption_) {
        width += advances_[byte];
    }
    // The height given is that of the specified font's line; a font standing in for it may be
    // lower, and must not make the label lower than specified.
    resize(static_cast<int>(std::clamp<qreal>(std::ceil(width), 3, QWIDGETSIZE_MAX)),
           std::max(height(), QFontMetrics(font()).height()));
}

void HistoryLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        MeasureCodePage();
    }
    QLabel::changeEvent(event);
}

void HistoryLabel::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    // The run of characters that reaches into the exposed columns, and where it starts.
    std::size_t first = 0;
    qreal x = 0;
    while (first < caption_.size() &&
           x + advances_[static_cast<unsigned char>(caption_[first])] <= exposed.left()) {
        x += advances_[static_cast<unsigned char>(caption_[first++])];
    }
    std::size_t last = first;
    qreal end = x;
    while (last < caption_.size() && end <= exposed.right()) {
        end += advances_[static_cast<unsigned char>(caption_[last++])];
    }
    if (last == first) {
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, QFontMetricsF(font()).ascent()),
                     ToQString(std::string_view(caption_).substr(first, last - first)));
}

} // namespace korvalen
