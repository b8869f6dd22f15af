#pragma once
// The two tables on paper: laid out over pages for a printer or a PDF file, the header row repeated
// on every page and the number and name columns on every page of a wide table.

#include <string>

#include "export/TableExport.h"

class QPagedPaintDevice;

namespace korvalen {

/// Paints `document` on `device` (a QPrinter or a QPdfWriter whose page layout is already set),
/// from its first page on, each table starting on a new page. Returns the number of pages.
int PaintTables(QPagedPaintDevice& device, const ExportDocument& document);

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

/// The PDF file of `document` on A4 in landscape, painted in `parts` page ranges (at most one per
/// page; 0 chooses by AutomaticPdfParts) by up to PdfThreads threads at once. Where the fonts do
/// not measure in other threads as in this one, the whole is painted here in one part. The grids
/// of `document` are read from several threads at once and must not change meanwhile. Needs a
/// QGuiApplication.
PdfFile MakePdf(const ExportDocument& document, int parts = 0);

/// MakePdf's bytes, as the export writes them. `pages`, when given, receives the page count.
std::string FormatPdf(const ExportDocument& document, int* pages = nullptr);

} // namespace korvalen
