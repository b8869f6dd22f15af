#pragma once
// The print preview of the tables: it paints only the pages it shows, and its print button goes
// through the platform's print dialog and prints on a worker thread; with a seam that lets tests
// answer it.

#include <QString>

#include <optional>

#include "export/TableExport.h"
#include "ui/dialogs/DialogSeam.h"

class QPrinter;
class QWidget;

namespace korvalen {

class PrintPreview {
public:
    /// Shows the preview of `document` modally, on A4 in landscape until the user changes it.
    /// Returns true when the pages went to the printer.
    static bool Execute(QWidget* parent, const ExportDocument& document);

    /// Prints the pages of `document` laid out on `printer`'s page, its page range, on a worker
    /// thread with the progress dialog "Печать…", from a copy of the document made now. A cancel
    /// sends nothing to the printer and writes no file. Returns false when cancelled.
    static bool PrintInBackground(QWidget* parent, const ExportDocument& document, QPrinter& printer);

    /// The answer is the name of a PDF file to print to, as a printer set to print to a file does,
    /// or nullopt to close the preview without printing; the request is the preview's page count.
    /// An answered preview lays its pages out and shows nothing.
    using Seam = DialogSeam<std::optional<QString>, int>;
    static Seam& TheSeam();
};

} // namespace korvalen
