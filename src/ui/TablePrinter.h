#pragma once
// The two tables on paper: laid out over pages for a printer or a PDF file, the header row repeated
// on every page and the number and name columns on every page of a wide table.

#include <string>

#include "tables/TableExport.h"

class QPagedPaintDevice;

namespace korvalen {

/// Paints `document` on `device` (a QPrinter or a QPdfWriter whose page layout is already set),
/// from its first page on, each table starting on a new page. Returns the number of pages.
int PaintTables(QPagedPaintDevice& device, const ExportDocument& document);

/// The PDF file of `document` on A4 in landscape. `pages`, when given, receives the page count.
std::string FormatPdf(const ExportDocument& document, int* pages = nullptr);

} // namespace korvalen
