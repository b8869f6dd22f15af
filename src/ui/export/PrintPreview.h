#pragma once
// The print preview of the tables: it paints only the pages it shows, and its print button goes
// through the platform's print dialog and prints on a worker thread; with a seam that lets tests
// answer it.

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "export/TableExport.h"
#include "ui/dialogs/DialogSeam.h"

class QPrinter;
class QWidget;

namespace korvalen {

/// A document the preview offers to print: its name in the preview's choice, and how it is made
/// when chosen (it may throw AppError, as a schedule too long for paper does).
struct PrintChoice {
    QString name;
    std::function<ExportDocument()> make;
};

/// What a test answers in place of the preview: the PDF file to print to, and which of the
/// documents offered is printed (0, the first, unless chosen otherwise).
struct PrintAnswer {
    PrintAnswer(QString fileName, int chosen = 0) : file(std::move(fileName)), choice(chosen) {}
    QString file;
    int choice;
};

class PrintPreview {
public:
    /// Shows the preview of `document` modally, on A4 in landscape until the user changes it.
    /// Returns true when the pages went to the printer.
    static bool Execute(QWidget* parent, const ExportDocument& document);
    /// The same for the first of `choices` (not empty); when there are several, a choice
    /// «Печатать:» in the toolbar lays the pages of another out in its place, and the one shown is
    /// printed. A document that cannot be made shows its error, and the pages stay as they were.
    static bool Execute(QWidget* parent, const std::vector<PrintChoice>& choices);

    /// Prints the pages of `document` laid out on `printer`'s page, its page range, on a worker
    /// thread with the progress dialog "Печать…", from a copy of the document made now. A cancel
    /// sends nothing to the printer and writes no file. Returns false when cancelled.
    static bool PrintInBackground(QWidget* parent, const ExportDocument& document, QPrinter& printer);

    /// The answer is the name of a PDF file to print to, as a printer set to print to a file does,
    /// with the document chosen, or nullopt to close the preview without printing; the request is
    /// the page count of the document the preview opens with. An answered preview lays its pages
    /// out and shows nothing.
    using Seam = DialogSeam<std::optional<PrintAnswer>, int>;
    static Seam& TheSeam();
};

} // namespace korvalen
