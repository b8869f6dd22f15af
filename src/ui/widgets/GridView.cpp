#include "ui/widgets/GridView.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/dialogs/Text.h"
#include "ui/widgets/GridTableModel.h"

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
        // The text takes the colour group the style drew the cell in: a window that is not active
        // has a selection of its own colours (Windows' is the face colour, under which the active
        // selection's white text is lost). A disabled grid keeps the enabled colours, as it always has.
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Active) || !(opt.state & QStyle::State_Enabled) ? QPalette::Normal
                                                                                        : QPalette::Inactive;
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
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

namespace {

// A copy of `font` that shares nothing with it. Qt keeps the engine a font has loaded in data its
// copies share, and a thread that finds there an engine of another thread's cache replaces it: two
// threads measuring through copies of one font would race on it. With no property marked as set,
// setting one must detach the copy.
QFont DetachedFont(const QFont& font) {
    QFont own(font);
    const auto mask = own.resolveMask();
    own.setResolveMask(0);
    own.setFamilies(font.families());
    own.setResolveMask(mask);
    return own;
}

// What every copy of one measure shares; the thread that made it measures through `metrics`, any
// other thread through metrics of its own, made on its first text and dropped with the measure.
struct FontMeasureData {
    QFont font; // detached, only ever copied from
    QFontMetrics metrics;
    std::thread::id owner;
    std::uint64_t id;
    std::array<int, 256> advance;
    mutable std::mutex mutex;
    mutable std::vector<std::unique_ptr<QFontMetrics>> others;

    int Shaped(std::string_view text) const {
        if (std::this_thread::get_id() == owner) {
            return metrics.horizontalAdvance(ToShownQString(text));
        }
        return OwnMetrics().horizontalAdvance(ToShownQString(text));
    }

    const QFontMetrics& OwnMetrics() const {
        // The threads that build rows are kept between tables and measure for several grids; each
        // finds its metrics of this measure without locking once it has them.
        thread_local std::vector<std::pair<std::uint64_t, const QFontMetrics*>> found;
        for (const auto& [measureId, own] : found) {
            if (measureId == id) {
                return *own;
            }
        }
        if (found.size() >= 16) {
            found.clear(); // measures since dropped, whose ids never come back
        }
        auto own = std::make_unique<QFontMetrics>(DetachedFont(font));
        const QFontMetrics* mine = own.get();
        {
            const std::lock_guard lock(mutex);
            others.push_back(std::move(own));
        }
        found.emplace_back(id, mine);
        return *mine;
    }
};

} // namespace

StringGrid::MeasureFn GridView::FontMeasure(const QFont& font) {
    static std::atomic<std::uint64_t> lastId{0};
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
    // Safe to call from several threads at once: the grids build the rows of a big table so.
    auto data = std::make_shared<const FontMeasureData>(DetachedFont(font), metrics,
                                                        std::this_thread::get_id(), ++lastId, advance);
    return [data, rounded](std::string_view text) {
        int sum = 0;
        if (text.size() <= ShownTextLimit) {
            for (const char c : text) {
                const int w = data->advance[static_cast<unsigned char>(c)];
                if (w < 0) {
                    return data->Shaped(text);
                }
                sum += w;
            }
            return rounded(sum);
        }
        return data->Shaped(text);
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
    connect(header, &QHeaderView::sectionResized, this, &GridView::NoteSectionResized);
    // A reset gives every section the default size again, without announcing any.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { sectionWidthsKnown_ = false; });
    ApplyAllColumnWidths();
}

void GridView::NoteSectionResized(int section, int /*oldSize*/, int newSize) {
    if (section >= 0 && static_cast<std::size_t>(section) < sectionWidths_.size()) {
        sectionWidthSum_ += newSize - sectionWidths_[static_cast<std::size_t>(section)];
        sectionWidths_[static_cast<std::size_t>(section)] = newSize;
    } else {
        sectionWidthsKnown_ = false;
    }
}

void GridView::FollowSectionCount(int cols) {
    const QHeaderView* header = horizontalHeader();
    const auto count = static_cast<std::size_t>(cols);
    if (sectionWidthsKnown_ && count != sectionWidths_.size()) {
        // The grid's columns come and go at its end; a new section has the default size.
        while (sectionWidths_.size() > count) {
            sectionWidthSum_ -= sectionWidths_.back();
            sectionWidths_.pop_back();
        }
        sectionWidthSum_ +=
            static_cast<long long>(count - sectionWidths_.size()) * header->defaultSectionSize();
        sectionWidths_.resize(count, header->defaultSectionSize());
    }
    if (sectionWidthsKnown_ && sectionWidthSum_ == header->length()) {
        return;
    }
    sectionWidths_.resize(count);
    sectionWidthSum_ = 0;
    for (int c = 0; c < cols; ++c) {
        sectionWidths_[static_cast<std::size_t>(c)] = header->sectionSize(c);
        sectionWidthSum_ += sectionWidths_[static_cast<std::size_t>(c)];
    }
    sectionWidthsKnown_ = true;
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
    FollowSectionCount(cols);
    bool resized = false;
    for (int c = 0; c < cols; ++c) {
        const int width = grid.ColWidth(c);
        int& shown = sectionWidths_[static_cast<std::size_t>(c)];
        if (shown != width) {
            header->resizeSection(c, width);
            // The header takes any size up to its maximum; a size it refused would show in its
            // length at the next batch.
            const int now = width >= 0 && width <= header->maximumSectionSize() ? width : shown;
            sectionWidthSum_ += now - shown;
            shown = now;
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
