#pragma once
// The print preview of the tables, whose print button goes through the platform's print dialog;
// with a seam that lets tests answer it.

#include <QString>

#include <optional>

#include "export/TableExport.h"

class QWidget;

namespace korvalen {

class PrintPreview {
public:
    /// Shows the preview of `document` modally, on A4 in landscape until the user changes it.
    /// Returns true when the pages went to the printer.
    static bool Execute(QWidget* parent, const ExportDocument& document);

    /// Test seam: while answers are queued, Execute shows nothing: it paints the pages the preview
    /// would show, then takes the next answer. A file name prints there as a PDF, as a printer set
    /// to print to a file does; nullopt closes the preview without printing.
    static void QueueAnswer(std::optional<QString> printToPdfFile);
    /// Test seam: with no answer queued, Execute closes without printing instead of blocking, and
    /// counts the miss.
    static void SetNeverShow(bool on);
    static int UnansweredCount();
    /// The pages of the preview last answered through the seam.
    static int LastPageCount();
    static void ResetSeam();
};

} // namespace korvalen
