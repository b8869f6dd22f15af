#pragma once
// The pages of a print laid out in a scrolled view, each painted only when it comes into sight.

#include <QAbstractScrollArea>
#include <QImage>

#include <list>
#include <memory>
#include <vector>

#include "export/TableExport.h"
#include "ui/export/TablePrinter.h"

namespace korvalen {

/// The pages of `document` laid out on `layout` on a worker thread, while the window goes on drawing
/// and takes no input.
std::unique_ptr<TablePages> LayOutWhileDrawing(const ExportDocument& document, const QPageLayout& layout);

/// Shows the pages of a TablePages one, two or many side by side, at a zoom or fitted to the view.
/// A page is painted when it becomes visible; a few painted pages are kept for scrolling back. The
/// whole document is never painted: its layout gives the count and size of the pages.
class PagePreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Mode { One, Two, All };
    enum class Fit { None, Width, Page };

    explicit PagePreview(QWidget* parent = nullptr);
    ~PagePreview() override;

    /// Shows the pages of `document` laid out on `layout`, at the current page as far as it goes.
    /// Lays out only: nothing is painted until the pages show.
    void SetDocument(const ExportDocument& document, const QPageLayout& layout);
    /// Shows `pages`, laid out already.
    void SetPages(std::unique_ptr<TablePages> pages);
    const TablePages& Pages() const { return *pages_; }
    int PageCount() const;

    Mode ViewMode() const { return mode_; }
    void SetViewMode(Mode mode);
    Fit FitMode() const { return fit_; }
    void SetFitMode(Fit fit);
    /// 1 shows a page at its size on paper.
    qreal Zoom() const { return zoom_; }
    void SetZoom(qreal zoom);
    void ZoomIn();
    void ZoomOut();

    /// The page (from 1) shown at the top of the view; moving there scrolls to it.
    int CurrentPage() const;
    void SetCurrentPage(int page);

    /// The pages painted since the last call, in order, counted from 1 (for tests and benchmarks).
    std::vector<int> TakePaintedPages();
    /// Paints now every page in sight that is not painted yet, as the next repaints would.
    void PaintVisiblePages();

signals:
    void CurrentPageChanged(int page);
    void ZoomChanged(qreal zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Cached {
        int page;
        QImage image;
    };

    int Columns() const;
    /// The size of a page on the screen, in device-independent pixels.
    QSizeF PageOnScreen() const;
    qreal Scale() const; // screen pixels per pixel of the layout
    QRect PageRect(int index) const; // in content coordinates
    QRectF PageRectF(int index) const;
    std::vector<int> VisiblePages() const;
    const QImage* CachedImage(int index);
    const QImage& PaintPage(int index);
    void Relayout();
    void ApplyFit();
    void Forget();
    void TellCurrentPage();

    std::unique_ptr<TablePages> pages_;
    Mode mode_ = Mode::One;
    Fit fit_ = Fit::Width;
    qreal zoom_ = 1;
    int lastTold_ = 0;
    std::list<Cached> cache_; // most recent first
    std::vector<int> painted_;
    bool repaintPending_ = false;
};

} // namespace korvalen
