#include "ui/GridView.h"

#include <array>
#include <cmath>
#include <string_view>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/GridTableModel.h"
#include "ui/Text.h"

namespace korvalen {

namespace {

constexpr int TextIndent = 2;

/// Draws a cell's whole text from 2 pixels past its left edge; the column is fitted to the text,
/// so eliding would only hide what the fit made room for.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        }
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(
            opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(opt.rect.adjusted(TextIndent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

/// The fixed row 0: drawn like a header section, its text left-aligned and never elided.
class HeaderRow : public QHeaderView {
public:
    explicit HeaderRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The row is RowHeight high whatever its texts. Qt's own hint measures up to 200 sections'
    // texts each time the view lays itself out after a resize, only for the fixed height to
    // override what it found.
    QSize sizeHint() const override { return {defaultSectionSize(), StringGrid::RowHeight}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) {
            return;
        }
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        opt.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        const QString text =
            model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        painter->save();
        painter->setClipRect(rect);
        painter->setPen(palette().color(QPalette::Normal, QPalette::WindowText));
        painter->drawText(rect.adjusted(TextIndent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

} // namespace

StringGrid::MeasureFn GridView::FontMeasure(const QFont& font) {
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    // Numbers, scores and goals are most of the distinct texts of a table. The font gives a text
    // the sum of its characters' advances (in 64ths of a pixel) rounded to a pixel, plus whatever
    // pairs of characters kern. When no pair of these characters kerns, such a text needs no
    // shaping: its advances are added up here. Otherwise every text is shaped.
    static constexpr std::string_view Numeric = "0123456789: -+";
    std::array<int, 256> advance{};
    advance.fill(-1);
    bool additive = true;
    for (const char c : Numeric) {
        const qreal sixtyFourths = exact.horizontalAdvance(QLatin1Char(c)) * 64;
        additive = additive && sixtyFourths == std::floor(sixtyFourths);
        advance[static_cast<unsigned char>(c)] = static_cast<int>(sixtyFourths);
    }
    const auto rounded = [](int sixtyFourths) {
        return (sixtyFourths + 32) >> 6;
    };
    for (const char a : Numeric) {
        additive = additive && metrics.horizontalAdvance(QString(QLatin1Char(a))) ==
                                   rounded(advance[static_cast<unsigned char>(a)]);
        for (const char b : Numeric) {
            const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
            additive = additive &&
                       metrics.horizontalAdvance(pair) == rounded(advance[static_cast<unsigned char>(a)] +
                                                                  advance[static_cast<unsigned char>(b)]);
        }
    }
    if (!additive) {
        advance.fill(-1);
    }
    return [metrics, advance, rounded](std::string_view text) {
        int sum = 0;
        if (text.size() <= ShownTextLimit) {
            for (const char c : text) {
                const int w = advance[static_cast<unsigned char>(c)];
                if (w < 0) {
                    return metrics.horizontalAdvance(ToShownQString(text));
                }
                sum += w;
            }
            return rounded(sum);
        }
        return metrics.horizontalAdvance(ToShownQString(text));
    };
}

GridView::GridView(StringGrid& grid, const QFont& font, QWidget* parent) : QTableView(parent) {
    setFont(font);
    grid.SetMeasure(FontMeasure(font));

    auto* header = new HeaderRow(this);
    header->setFont(font);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(StringGrid::DefaultColWidth);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(StringGrid::RowHeight);
    header->setStretchLastSection(false);
    setHorizontalHeader(header);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(StringGrid::RowHeight);
    verticalHeader()->setDefaultSectionSize(StringGrid::RowHeight);

    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);

    model_ = new GridTableModel(grid, this);
    setModel(model_);
    header->setVisible(model_->HasHeaderRow());
    connect(model_, &GridTableModel::ColumnWidthChanged, this,
            [this](int col, int width) { setColumnWidth(col, width); });
    connect(model_, &GridTableModel::AllColumnWidthsChanged, this, &GridView::ApplyAllColumnWidths);
    connect(model_, &GridTableModel::HeaderRowChanged, header, &QHeaderView::setVisible);
    ApplyAllColumnWidths();
}

void GridView::ApplyAllColumnWidths() {
    const StringGrid& grid = model_->Grid();
    QHeaderView* header = horizontalHeader();
    const int cols = model_->columnCount();
    // A header that may repaint works out the position of the resized section, which costs a pass
    // over every section after a resize; with its updates off it only records the sizes, and the
    // positions are worked out once when the view lays itself out again. Its signals are held
    // back too: the view would note every resized column to repaint from it later, and the one
    // layout and repaint below cover them all.
    const bool headerUpdates = header->updatesEnabled();
    const bool headerSignals = header->blockSignals(true);
    header->setUpdatesEnabled(false);
    bool resized = false;
    for (int c = 0; c < cols; ++c) {
        const int width = grid.ColWidth(c);
        if (header->sectionSize(c) != width) {
            header->resizeSection(c, width);
            resized = true;
        }
    }
    header->setUpdatesEnabled(headerUpdates);
    header->blockSignals(headerSignals);
    if (resized) {
        updateGeometries();
        viewport()->update();
    }
}

} // namespace korvalen
