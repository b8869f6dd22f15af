/*
 * Scrolls through laid-out pages in a grid, painting them into images as they come into sight. The
 * layout gives the size of a page, and from it the zoom and the column count give every page's
 * place, so positions are computed on demand and not stored. A change of pages, mode, fit or view
 * size reads the current page, then runs ApplyFit, Relayout and SetCurrentPage in that order: the
 * zoom decides the scroll ranges, and the ranges limit where the view can scroll. Repaints draw
 * from a cache of images, which Forget empties when the zoom or the pages change.
 */
#include "ui/export/PagePreview.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "ui/export/BackgroundWork.h"

namespace korvalen {

namespace {

// The room around each page, in pixels of the screen.
constexpr int Gap = 12;
// All pages side by side are never narrower than this: smaller, a page shows nothing readable
// and there would be thousands to paint at once.
constexpr int SmallestPage = 110;
// Painting pages within one repaint stops after this, so that the window keeps answering; the rest
// follow in the next repaints.
constexpr qint64 PaintBudgetMs = 40;
// Pages kept painted beyond those in sight, for scrolling back and forth.
constexpr std::size_t KeptBeyondSight = 6;
// The limits of a zoom set through SetZoom, 5% to 800%. One step of 1.25 takes 100% to 125%, and a
// step back returns it.
constexpr qreal SmallestZoom = 0.05;
constexpr qreal LargestZoom = 8;
constexpr qreal ZoomStep = 1.25;

} // namespace

PagePreview::PagePreview(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("PagePreview"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

PagePreview::~PagePreview() = default;

std::unique_ptr<TablePages> LayOutWhileDrawing(const ExportDocument& document, const QPageLayout& layout) {
    // A big document takes a moment to lay out: the window keeps drawing meanwhile.
    std::unique_ptr<TablePages> pages;
    // Qt objects can be moved only from the thread they live in, so the worker hands the pages
    // over itself as its last act.
    QThread* here = QThread::currentThread();
    RunWhileDrawing([&] {
        pages = std::make_unique<TablePages>(document, layout);
        pages->MoveToThread(here);
    });
    return pages;
}

void PagePreview::SetDocument(const ExportDocument& document, const QPageLayout& layout) {
    SetPages(LayOutWhileDrawing(document, layout));
}

void PagePreview::SetPages(std::unique_ptr<TablePages> pages) {
    // Read before the old pages go, since the page count and size both enter into it.
    const int current = pages_ ? CurrentPage() : 1;
    pages_ = std::move(pages);
    Forget();
    ApplyFit();
    Relayout();
    SetCurrentPage(std::min(current, PageCount()));
    TellCurrentPage();
}

int PagePreview::PageCount() const {
    return pages_ ? pages_->Count() : 0;
}

// The current page is read before the mode changes, because the number of columns decides which
// page a scroll position means.
void PagePreview::SetViewMode(Mode mode) {
    const int current = CurrentPage();
    mode_ = mode;
    if (mode == Mode::All) {
        fit_ = Fit::Width;
    }
    ApplyFit();
    Relayout();
    SetCurrentPage(current);
}

void PagePreview::SetFitMode(Fit fit) {
    const int current = CurrentPage();
    fit_ = fit;
    ApplyFit();
    Relayout();
    SetCurrentPage(current);
}

void PagePreview::SetZoom(qreal zoom) {
    zoom = std::clamp(zoom, SmallestZoom, LargestZoom);
    if (mode_ == Mode::All) {
        mode_ = Mode::One; // pages at a chosen size are shown one under the other
    }
    const int current = CurrentPage();
    // Without a fit, a later resize keeps the chosen zoom. An unchanged zoom also keeps the
    // painted images.
    fit_ = Fit::None;
    if (zoom != zoom_) {
        zoom_ = zoom;
        Forget();
        emit ZoomChanged(zoom_);
    }
    Relayout();
    SetCurrentPage(current);
}

void PagePreview::ZoomIn() {
    SetZoom(zoom_ * ZoomStep);
}

void PagePreview::ZoomOut() {
    SetZoom(zoom_ / ZoomStep);
}

int PagePreview::Columns() const {
    switch (mode_) {
    case Mode::One:
        return 1;
    case Mode::Two:
        return 2;
    case Mode::All:
        break;
    }
    // As near a square as the view allows: 10 pages want 4 columns, and a view 800 pixels wide has
    // room for (800 - 12) / 122 = 6, so 4 it is; one 400 wide has room for 3 and gets 3.
    const int count = std::max(1, PageCount());
    const int square = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int fitting = std::max(1, (viewport()->width() - Gap) / (SmallestPage + Gap));
    return std::clamp(square, 1, fitting);
}

// Zoom 1 makes an inch of paper logicalDpiX pixels wide, and TablePages::Dpi layout pixels make
// that inch.
qreal PagePreview::Scale() const {
    return zoom_ * logicalDpiX() / TablePages::Dpi;
}

QSizeF PagePreview::PageOnScreen() const {
    if (!pages_) {
        return {};
    }
    const QSize full = pages_->FullSize();
    return {full.width() * Scale(), full.height() * Scale()};
}

void PagePreview::ApplyFit() {
    if (!pages_ || fit_ == Fit::None) {
        return;
    }
    const QSize full = pages_->FullSize();
    const int cols = Columns();
    const qreal pageDpi = static_cast<qreal>(logicalDpiX()) / TablePages::Dpi;
    // A pixel to spare, so that rounding never makes the pages wider than the view.
    const auto zoomFor = [&](int viewWidth) {
        // Takes off a gap on both sides of each column and the spare pixel: two columns in 800
        // pixels get (800 - 36 - 1) / 2 = 381.5 each.
        const qreal width = std::max<qreal>(1, (viewWidth - (cols + 1) * Gap - 1) / qreal(cols));
        return width / (full.width() * pageDpi);
    };
    // Fitted to the viewport's own width, pages about as tall as the view would swing for ever: the
    // vertical scroll bar they need narrows them until they fit, and without it they grow again.
    // So the bar is reckoned from the whole area: taken off when pages as wide as the area are
    // taller than it.
    const QRect area = contentsRect();
    qreal zoom = zoomFor(area.width());
    // Rounded up, so that a last row that is not full counts too: 5 pages in 2 columns make 3
    // rows.
    const int rows = (PageCount() + cols - 1) / cols;
    if (fit_ == Fit::Width && rows * (full.height() * pageDpi * zoom + Gap) + Gap > area.height()) {
        int bar = verticalScrollBar()->sizeHint().width();
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this)) {
            bar += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
        }
        zoom = zoomFor(area.width() - bar);
    }
    if (fit_ == Fit::Page) {
        // A whole page with a gap above and below it; the smaller of the two zooms makes it fit
        // both ways.
        const qreal height = std::max<qreal>(1, viewport()->height() - 2 * Gap);
        zoom = std::min(zoom, height / (full.height() * pageDpi));
    }
    // A fit may go down to 0.0125, below what SetZoom allows, so that many columns still fit in a
    // narrow view.
    zoom = std::clamp(zoom, SmallestZoom / 4, LargestZoom);
    // Only a real change drops the painted images and tells the listeners; rounding noise between
    // two equal fits does not.
    if (std::abs(zoom - zoom_) > 1e-9) {
        zoom_ = zoom;
        Forget();
        emit ZoomChanged(zoom_);
    }
}

void PagePreview::Relayout() {
    const QSizeF page = PageOnScreen();
    const int cols = Columns();
    const int rows = (PageCount() + cols - 1) / cols;
    // Reckoned in 64 bits, as many pages at a high zoom can exceed an int. The ranges stop at half
    // the largest int, which leaves room to add the view's height to a scroll position.
    const qint64 width = static_cast<qint64>(std::ceil(cols * (page.width() + Gap) + Gap));
    const qint64 height = static_cast<qint64>(std::ceil(rows * (page.height() + Gap) + Gap));
    const qint64 most = std::numeric_limits<int>::max() / 2;
    horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(width - viewport()->width(), 0, most)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    // The range is what does not fit: three pages 1000 high in one column take 3 * 1012 + 12 =
    // 3048 pixels, so a view 700 high scrolls from 0 to 2348. Content that fits gives 0.
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(height - viewport()->height(), 0, most)));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(20, static_cast<int>(page.height() / 10)));
    viewport()->update();
}

QRect PagePreview::PageRect(int index) const {
    return PageRectF(index).toAlignedRect();
}

QRectF PagePreview::PageRectF(int index) const {
    const QSizeF page = PageOnScreen();
    const int cols = Columns();
    const qreal contentWidth = cols * (page.width() + Gap) + Gap;
    // Narrow content is centred; content wider than the view starts at 0, where the scroll bar can
    // reach it.
    const qreal centre = std::max<qreal>(0, (viewport()->width() - contentWidth) / 2);
    // Pages fill the rows from left to right: in two columns, index 3 is in the second column of
    // the second row.
    const qreal x = centre + Gap + (index % cols) * (page.width() + Gap);
    const qreal y = Gap + static_cast<qreal>(index / cols) * (page.height() + Gap);
    return QRectF(x, y, page.width(), page.height());
}

std::vector<int> PagePreview::VisiblePages() const {
    std::vector<int> visible;
    if (PageCount() == 0) {
        return visible;
    }
    const QSizeF page = PageOnScreen();
    const int cols = Columns();
    const qreal rowHeight = page.height() + Gap;
    const int top = verticalScrollBar()->value();
    // Only the rows that the view can touch are tried, so the cost does not grow with the
    // document. Rows begin a gap below the top of the content, hence the subtraction.
    const int firstRow = std::max(0, static_cast<int>((top - Gap) / rowHeight));
    const int lastRow = static_cast<int>((top + viewport()->height()) / rowHeight);
    const QRectF seen(horizontalScrollBar()->value(), top, viewport()->width(), viewport()->height());
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = row * cols + col;
            if (index >= PageCount()) {
                // The last row may be short, and no index after this one exists either.
                return visible;
            }
            // A sliver of a pixel at the edge of the view is not worth a page painted.
            const QRectF shown = PageRectF(index).intersected(seen);
            if (shown.width() >= 1 && shown.height() >= 1) {
                visible.push_back(index);
            }
        }
    }
    return visible;
}

int PagePreview::CurrentPage() const {
    if (PageCount() == 0) {
        return 0;
    }
    const qreal rowHeight = PageOnScreen().height() + Gap;
    // The row that holds the line a little below the top of the view.
    const qreal line = verticalScrollBar()->value() + std::min(rowHeight / 2, viewport()->height() / 3.0);
    const int row = std::max(0, static_cast<int>(line / rowHeight));
    return std::clamp(row * Columns() + 1, 1, PageCount());
}

void PagePreview::SetCurrentPage(int page) {
    if (PageCount() == 0) {
        return;
    }
    page = std::clamp(page, 1, PageCount());
    const qreal rowHeight = PageOnScreen().height() + Gap;
    const int row = (page - 1) / Columns();
    // Leaves the gap above the row in sight. A position beyond the scroll range is cut by the
    // scroll bar, so the last pages may end up lower in the view.
    verticalScrollBar()->setValue(static_cast<int>(std::llround(row * rowHeight)));
    // Told here as well as on scrolling: a new column count can change the current page while the
    // scroll position stays, and then no scroll event comes.
    TellCurrentPage();
}

void PagePreview::TellCurrentPage() {
    const int current = CurrentPage();
    if (current != lastTold_) {
        lastTold_ = current;
        emit CurrentPageChanged(current);
    }
}

void PagePreview::Forget() {
    cache_.clear();
    viewport()->update();
}

const QImage* PagePreview::CachedImage(int index) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->page == index) {
            // Moving the entry to the front keeps the list in order of use without copying the
            // image. The pointer holds until the entry is evicted or Forget runs.
            cache_.splice(cache_.begin(), cache_, it);
            return &cache_.front().image;
        }
    }
    return nullptr;
}

const QImage& PagePreview::PaintPage(int index) {
    const qreal ratio = devicePixelRatioF();
    const QSizeF onScreen = PageOnScreen();
    // Painted in device pixels, so that a page is sharp on a scaled screen; at least one pixel
    // each way, since a painter cannot work on an empty image.
    const QSize pixels(std::max(1, static_cast<int>(std::lround(onScreen.width() * ratio))),
                       std::max(1, static_cast<int>(std::lround(onScreen.height() * ratio))));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    // At the layout's resolution, the fonts take the sizes they have on paper in its pixels.
    const int dotsPerMeter = static_cast<int>(std::lround(TablePages::Dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        const QSize full = pages_->FullSize();
        // From here the painter works in layout pixels, with its origin at the corner of the
        // page's printable area.
        painter.scale(pixels.width() / qreal(full.width()), pixels.height() / qreal(full.height()));
        painter.translate(pages_->PaintRect().topLeft());
        pages_->Paint(painter, index);
    }
    // Set once the painter has ended: before, it would scale the drawing a second time. Now the
    // image draws at its size in device-independent pixels.
    image.setDevicePixelRatio(ratio);
    painted_.push_back(index + 1);
    cache_.push_front({index, std::move(image)});
    return cache_.front().image;
}

void PagePreview::PaintVisiblePages() {
    for (int index : VisiblePages()) {
        if (!CachedImage(index)) {
            PaintPage(index);
        }
    }
}

std::vector<int> PagePreview::TakePaintedPages() {
    return std::exchange(painted_, {});
}

void PagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!pages_) {
        return;
    }
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const std::vector<int> visible = VisiblePages();
    QElapsedTimer spent;
    spent.start();
    bool left = false;
    for (int index : visible) {
        const QRect rect = PageRect(index).translated(-scrolled);
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 80));
        const QImage* image = CachedImage(index);
        // The time is looked at before a page is begun, so a single slow page can overrun the
        // budget but no further one starts after it.
        if (!image && spent.elapsed() < PaintBudgetMs) {
            image = &PaintPage(index);
        }
        if (image) {
            painter.drawImage(rect.topLeft(), *image);
        } else {
            // A blank sheet holds the page's place until a later repaint has time for it.
            painter.fillRect(rect, Qt::white);
            left = true;
        }
    }
    // The loop has just moved the pages in sight to the front, so the ones dropped from the back
    // are out of sight: with 2 visible, 8 images stay.
    const std::size_t keep = visible.size() + KeptBeyondSight;
    while (cache_.size() > keep) {
        cache_.pop_back();
    }
    // One timer at a time, however many repaints come before it fires. It runs from the event
    // loop, so waiting input gets its turn between two batches.
    if (left && !repaintPending_) {
        repaintPending_ = true;
        QTimer::singleShot(0, this, [this] {
            repaintPending_ = false;
            viewport()->update();
        });
    }
}

void PagePreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page is read before ApplyFit, which may change the zoom and with it the height of a row.
    const int current = CurrentPage();
    ApplyFit();
    Relayout();
    SetCurrentPage(current);
}

// Both scroll bars end up here. The view is drawn anew from the cached images instead of having
// its pixels shifted.
void PagePreview::scrollContentsBy(int, int) {
    viewport()->update();
    TellCurrentPage();
}

void PagePreview::wheelEvent(QWheelEvent* event) {
    // With Ctrl the wheel zooms by one step per event, whatever the size of the turn, and the
    // event is taken even when it has no vertical part, so that the view does not scroll as well.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0) {
            ZoomIn();
        } else if (event->angleDelta().y() < 0) {
            ZoomOut();
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace korvalen
