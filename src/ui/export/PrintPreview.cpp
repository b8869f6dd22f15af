#include "ui/export/PrintPreview.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <deque>
#include <exception>

#include "ui/export/TablePrinter.h"

namespace korvalen {

namespace {

struct Seam {
    std::deque<std::optional<QString>> answers;
    bool neverShow = false;
    int unanswered = 0;
    int lastPages = 0;
};
Seam& TheSeam() {
    static Seam seam;
    return seam;
}

// The print dialog offers it as the name of a PDF file: the table file's name without its extension.
QString DocumentName(const ExportDocument& document) {
    const QString base = QFileInfo(QString::fromStdString(document.fileName)).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Korvalen") : base;
}

void SetUp(QPrinter& printer, const ExportDocument& document) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    printer.setDocName(DocumentName(document));
    printer.setCreator(QStringLiteral("Korvalen"));
}

} // namespace

bool PrintPreview::Execute(QWidget* parent, const ExportDocument& document) {
    Seam& seam = TheSeam();
    if (!seam.answers.empty()) {
        // An answered preview paints its pages all the same, so that a test sees what it would show.
        FormatPdf(document, &seam.lastPages);
        const std::optional<QString> answer = seam.answers.front();
        seam.answers.pop_front();
        if (!answer) {
            return false;
        }
        QPrinter printer(QPrinter::HighResolution);
        SetUp(printer, document);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*answer);
        PaintTables(printer, document);
        return true;
    }
    if (seam.neverShow) {
        ++seam.unanswered;
        return false;
    }

    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, document);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Печать"));
    // Qt is not exception-safe: a failure while painting is carried out of the dialog.
    std::exception_ptr failure;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        try {
            PaintTables(*target, document);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    const bool printed = preview.exec() == QDialog::Accepted;
    if (failure) {
        std::rethrow_exception(failure);
    }
    return printed;
}

void PrintPreview::QueueAnswer(std::optional<QString> printToPdfFile) {
    TheSeam().answers.push_back(std::move(printToPdfFile));
}
void PrintPreview::SetNeverShow(bool on) {
    TheSeam().neverShow = on;
}
int PrintPreview::UnansweredCount() {
    return TheSeam().unanswered;
}
int PrintPreview::LastPageCount() {
    return TheSeam().lastPages;
}
void PrintPreview::ResetSeam() {
    const bool neverShow = TheSeam().neverShow;
    TheSeam() = Seam{};
    TheSeam().neverShow = neverShow;
}

} // namespace korvalen
