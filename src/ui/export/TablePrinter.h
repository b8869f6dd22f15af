#pragma once
// The two tables on paper: laid out over pages for a printer or a PDF file, the header row repeated
// on every page and the number and name columns on every page of a wide table.

#include <QPageLayout>
#include <QRect>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "export/TableExport.h"

class QPagedPaintDevice;
class QPainter;
class QThread;

namespace korvalen {

/// Paints `document` on `device` (a QPrinter or a QPdfWriter whose page layout is already set),
/// from its first page on, each table starting on a new page. Returns the number of pages.
int PaintTables(QPagedPaintDevice& device, const ExportDocument& document);

/// The page the PDF export and the print start with: A4 in landscape, margins of 10 mm.
QPageLayout ExportPageLayout();

/// The pages of `document` laid out once on one kind of page, painted one at a time when asked:
/// the preview paints only the pages it shows, and the layout (page count, each page's rows and
/// columns) costs the cells, not the painting. Measured at Dpi as the PDF is, so that the pages
/// are the PDF's on a page of the same layout. The document's grids must outlive it unchanged.
/// For one thread at a time: made on one, it may be handed to another after MoveToThread.
class TablePages {
public:
    static constexpr int Dpi = 300;

    TablePages(const ExportDocument& document, const QPageLayout& layout = ExportPageLayout());
    ~TablePages();
    TablePages(const TablePages&) = delete;
    TablePages& operator=(const TablePages&) = delete;

    /// Gives the objects it holds to `thread`; called on the thread it was made on.
    void MoveToThread(QThread* thread);

    int Count() const;
    QPageLayout PageLayout() const;
    /// The whole page and the part painted on, in pixels at Dpi.
    QSize FullSize() const;
    QRect PaintRect() const;

    /// Paints page `index` (from 0) with `painter`, on a device of Dpi whose coordinates start at
    /// the corner of PaintRect.
    void Paint(QPainter& painter, int index);
    /// Paints the pages [from, to) on `device`, which has this layout and Dpi, calling `painted`
    /// after each (which may throw to stop).
    void PaintOn(QPagedPaintDevice& device, int from, int to, const std::function<void()>& painted = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// What a caller hears of MakePdf as it paints, and its way to stop it: `onPage(painted, total)`
/// is called after each page from the painting threads, at once, and may throw (Cancelled) to
/// stop the painting, which MakePdf then throws.
struct PdfControl {
    std::function<void(int painted, int total)> onPage;
    std::atomic<int> painted = 0;
    int total = 0;
};

/// A PDF file of the tables and how it was made.
struct PdfFile {
    std::string bytes;
    int pages = 0;
    int parts = 0;   // page ranges painted into files of their own, then joined; 1 for none
    int threads = 0; // that painted them at once
};

/// The threads MakePdf paints with: one per processor thread.
int PdfThreads();

/// The number of parts MakePdf paints a document of `pages` pages in when it chooses: one for a
/// short document or a single thread, else a few per thread of PdfThreads, each of at least a few
/// dozen pages.
int AutomaticPdfParts(int pages);

/// The PDF file of `document` on `pageLayout` (A4 in landscape by default), painted in `parts`
/// page ranges (at most one per page; 0 chooses by AutomaticPdfParts) by up to PdfThreads threads
/// at once. Where the fonts do
/// not measure in other threads as in this one, the whole is painted here in one part. The grids
/// of `document` are read from several threads at once and must not change meanwhile. Needs a
/// QGuiApplication. `control`, when given, hears the pages painted and can stop the painting.
PdfFile MakePdf(const ExportDocument& document, int parts = 0, PdfControl* control = nullptr,
                const QPageLayout& pageLayout = ExportPageLayout());

/// MakePdf's bytes, as the export writes them. `pages`, when given, receives the page count.
std::string FormatPdf(const ExportDocument& document, int* pages = nullptr, PdfControl* control = nullptr);

} // namespace korvalen
