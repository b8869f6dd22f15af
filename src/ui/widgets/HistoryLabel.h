#pragma once
// Label6: a label sized to a game history text, however long, at the cost of what is exposed.

#include <QLabel>

#include <array>
#include <string>

namespace korvalen {

/// The whole history is held and its width is known, but only the characters that fall into the
/// exposed part (the label lies under SG2) are laid out and drawn, so a long history costs no
/// shaping on every recorded game. Widths are the sums of the characters' own advances.
class HistoryLabel : public QLabel {
    Q_OBJECT
public:
    explicit HistoryLabel(QWidget* parent = nullptr);

    /// Shows the Windows-1251 text `caption` and sizes the label to it: as wide as the text, at
    /// least 3 pixels, and as high as it was made, or the font's line when that is higher.
    void SetCaption(const std::string& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MeasureCodePage();

    std::string caption_;
    std::array<qreal, 256> advances_{};
};

} // namespace korvalen
