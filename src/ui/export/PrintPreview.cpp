/*
 * Shows a document in a preview window and prints it on a worker thread once the print dialog is
 * accepted. Execute makes the first choice's document, lays it out and either takes a ready answer
 * from the seam or runs PreviewDialog; PrintInBackground then prints from a snapshot. One QPrinter
 * goes through all of this and carries the page layout, the page range and the target from the
 * dialogs to the job. The preview only records that printing was asked for, so the job starts
 * after its window has closed. A cancel at any stage makes Execute return false, while failures
 * pass to the caller as exceptions.
 */
#include "ui/export/PrintPreview.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "files/FileIo.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/export/BackgroundWork.h"
#include "ui/export/ExportSnapshot.h"
#include "ui/export/PagePreview.h"
#include "ui/export/TablePrinter.h"

namespace korvalen {

namespace {

// The print dialog offers it as the name of a PDF file: the table file's name without its extension.
QString DocumentName(const ExportDocument& document) {
    // Only the last extension goes: "spring.final.txt" gives "spring.final". A tournament without
    // a file name gets the program's name.
    const QString base = QFileInfo(QString::fromStdString(document.fileName)).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Korvalen") : base;
}

void SetUp(QPrinter& printer, const ExportDocument& document) {
    // Must come before the first layout, which reads the page from the printer.
    printer.setPageLayout(ExportPageLayout());
    printer.setDocName(DocumentName(document));
    printer.setCreator(QStringLiteral("Korvalen"));
}

// The icon theme's picture of a tool, else the one Qt's print support carries for it.
QIcon ToolIcon(const char* theme, const char* picture) {
    QIcon icon = QIcon::fromTheme(QLatin1String(theme));
    if (icon.isNull()) {
        const QString builtIn = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-%2.png");
        for (int size : {24, 32}) {
            icon.addFile(builtIn.arg(QLatin1String(picture)).arg(size), QSize(size, size));
        }
    }
    return icon;
}

// Suggestions only: the box can be edited, and another percentage typed there is held to the
// view's own limits.
constexpr int ZoomPercents[] = {12, 25, 50, 75, 100, 125, 150, 200, 400, 800};

// The preview window: a toolbar over the pages.
class PreviewDialog : public QDialog {
public:
    // `choices` and `printer` are kept by reference and must outlive the dialog. `pages` must be
    // laid out from `document`, the first of the choices, on the printer's current page.
    PreviewDialog(QWidget* parent, const std::vector<PrintChoice>& choices, ExportDocument document,
                  QPrinter& printer, std::unique_ptr<TablePages> pages)
        : QDialog(parent), choices_(choices), document_(std::move(document)), printer_(printer) {
        setObjectName(QStringLiteral("PrintPreview"));
        setWindowTitle(QStringLiteral("Печать"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* tools = new QToolBar(this);
        tools->setObjectName(QStringLiteral("PreviewTools"));
        view_ = new PagePreview(this);
        layout->addWidget(tools);
        layout->addWidget(view_, 1);

        if (choices_.size() > 1) {
            auto* caption = new QLabel(QStringLiteral("Печатать: "), tools);
            choice_ = new QComboBox(tools);
            choice_->setObjectName(QStringLiteral("PrintChoice"));
            for (const PrintChoice& choice : choices_) {
                choice_->addItem(choice.name);
            }
            caption->setBuddy(choice_);
            tools->addWidget(caption);
            tools->addWidget(choice_);
            tools->addSeparator();
            // `activated` comes only from the user's choice, so Choose can set the index back
            // without being called again.
            connect(choice_, &QComboBox::activated, this, [this](int index) { Choose(index); });
        }

        fitWidth_ = Tool(tools, "FitWidth", "По ширине", "zoom-fit-width", "zoom-fit-width", [this] {
            view_->SetFitMode(PagePreview::Fit::Width);
            Show();
        });
        fitPage_ = Tool(tools, "FitPage", "Страница целиком", "zoom-fit-best", "zoom-fit-page", [this] {
            view_->SetFitMode(PagePreview::Fit::Page);
            Show();
        });
        // A click flips a checkable action by itself, even the one already in force; the Show
        // after each command puts the marks back to what the view really does.
        fitWidth_->setCheckable(true);
        fitPage_->setCheckable(true);
        zoom_ = new QComboBox(tools);
        zoom_->setObjectName(QStringLiteral("Zoom"));
        zoom_->setEditable(true);
        zoom_->setInsertPolicy(QComboBox::NoInsert);
        for (int percent : ZoomPercents) {
            zoom_->addItem(QStringLiteral("%1%").arg(percent));
        }
        zoom_->setMinimumContentsLength(5);
        tools->addWidget(zoom_);
        connect(zoom_, &QComboBox::textActivated, this, [this](const QString& text) {
            bool ok = false;
            // "125%" and "125" both give zoom 1.25. Text that is no positive number changes
            // nothing, and Show puts the present zoom back in its place.
            const double percent = QString(text).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
            if (ok && percent > 0) {
                view_->SetZoom(percent / 100);
            }
            Show();
        });
        Tool(tools, "ZoomIn", "Увеличить", "zoom-in", "zoom-in", [this] {
            view_->ZoomIn();
            Show();
        });
        Tool(tools, "ZoomOut", "Уменьшить", "zoom-out", "zoom-out", [this] {
            view_->ZoomOut();
            Show();
        });
        tools->addSeparator();
        portrait_ = Tool(tools, "Portrait", "Книжная", "layout-portrait", "layout-portrait",
                         [this] { Orient(QPageLayout::Portrait); });
        landscape_ = Tool(tools, "Landscape", "Альбомная", "layout-landscape", "layout-landscape",
                          [this] { Orient(QPageLayout::Landscape); });
        portrait_->setCheckable(true);
        landscape_->setCheckable(true);
        tools->addSeparator();
        Tool(tools, "FirstPage", "Первая страница", "go-first", "go-first", [this] { Go(1); });
        Tool(tools, "PreviousPage", "Предыдущая страница", "go-previous", "go-previous",
             [this] { Go(view_->CurrentPage() - Step()); });
        pageNumber_ = new QLineEdit(tools);
        pageNumber_->setObjectName(QStringLiteral("PageNumber"));
        pageNumber_->setAlignment(Qt::AlignRight);
        pageNumber_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        tools->addWidget(pageNumber_);
        pageCount_ = new QLabel(tools);
        pageCount_->setObjectName(QStringLiteral("PageCount"));
        tools->addWidget(pageCount_);
        // The view clamps the number, so one out of range lands on the first or last page.
        connect(pageNumber_, &QLineEdit::editingFinished, this, [this] { Go(pageNumber_->text().toInt()); });
        Tool(tools, "NextPage", "Следующая страница", "go-next", "go-next",
             [this] { Go(view_->CurrentPage() + Step()); });
        Tool(tools, "LastPage", "Последняя страница", "go-last", "go-last", [this] { Go(view_->PageCount()); });
        tools->addSeparator();
        one_ = Tool(tools, "OnePage", "Одна страница", "view-pages-single", "view-pages-single",
                    [this] { Mode(PagePreview::Mode::One); });
        two_ = Tool(tools, "TwoPages", "Две страницы", "view-pages-facing", "view-pages-facing",
                    [this] { Mode(PagePreview::Mode::Two); });
        all_ = Tool(tools, "AllPages", "Все страницы", "view-pages-overview", "view-pages-overview",
                    [this] { Mode(PagePreview::Mode::All); });
        for (QAction* action : {one_, two_, all_}) {
            action->setCheckable(true);
        }
        tools->addSeparator();
        Tool(tools, "PageSetup", "Параметры страницы", "document-page-setup", "page-setup", [this] { SetUpPage(); });
        Tool(tools, "Print", "Печать", "document-print", "printer", [this] { Print(); });

        // SetPages can emit both signals, and Show touches every tool, so the pages go in only
        // after the whole toolbar has been made.
        connect(view_, &PagePreview::CurrentPageChanged, this, [this](int) { Show(); });
        connect(view_, &PagePreview::ZoomChanged, this, [this](qreal) { Show(); });
        view_->SetPages(std::move(pages));
        resize(960, 720);
        Show();
    }

    PagePreview& View() { return *view_; }
    bool PrintAsked() const { return printAsked_; }
    const ExportDocument& Document() const { return document_; }

private:
    template <class Do>
    QAction* Tool(QToolBar* tools, const char* name, const char* text, const char* theme, const char* picture,
                  Do&& run) {
        QAction* action = tools->addAction(ToolIcon(theme, picture), QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, std::forward<Do>(run));
        return action;
    }

    // Two pages side by side turn together: from 3 and 4 the next step shows 5 and 6.
    int Step() const {
        switch (view_->ViewMode()) {
        case PagePreview::Mode::One:
            return 1;
        case PagePreview::Mode::Two:
            return 2;
        case PagePreview::Mode::All:
            break;
        }
        return 1;
    }

    // Takes a page outside the document too: a step back from page 1 asks for 0, which the view
    // clamps to 1.
    void Go(int page) {
        view_->SetCurrentPage(page);
        Show();
    }

    void Mode(PagePreview::Mode mode) {
        view_->SetViewMode(mode);
        Show();
    }

    // Another document in place of the one shown, from its first page; one that cannot be made
    // leaves the choice and the pages as they were.
    void Choose(int index) {
        if (index == chosen_ || index < 0 || index >= static_cast<int>(choices_.size())) {
            return;
        }
        std::optional<ExportDocument> made;
        // The box already shows the new name when this runs, so a failure has to set it back to
        // the document still on view.
        if (!KorvalenApplication::RunGuarded([&] { made = choices_[index].make(); })) {
            choice_->setCurrentIndex(chosen_);
            return;
        }
        // The pages shown point into the old document until the new ones replace them.
        const ExportDocument old = std::exchange(document_, std::move(*made));
        chosen_ = index;
        view_->SetDocument(document_, printer_.pageLayout());
        // SetDocument stays at the current page, which means nothing in another document.
        view_->SetCurrentPage(1);
        Show();
    }

    // A new orientation or page lays the pages out again; only those then in sight are painted.
    void Orient(QPageLayout::Orientation orientation) {
        QPageLayout layout = printer_.pageLayout();
        layout.setOrientation(orientation);
        printer_.setPageLayout(layout);
        // Laid out on what the printer reports and not on `layout`, since a printer can refuse a
        // page layout; the preview then shows the page that will be printed.
        view_->SetDocument(document_, printer_.pageLayout());
        Show();
    }

    void SetUpPage() {
        QPageSetupDialog dialog(&printer_, this);
        // An accepted dialog has written the new page into the printer, from where it is read
        // again; a cancelled one leaves the pages as they are.
        if (dialog.exec() == QDialog::Accepted) {
            view_->SetDocument(document_, printer_.pageLayout());
        }
        Show();
    }

    void Print() {
        QPrintDialog dialog(&printer_, this);
        // Limits the range that can be entered to the pages of the present layout, which the
        // document choice and the page settings change.
        dialog.setMinMax(1, view_->PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        // Closing the window in another way leaves this false, which Execute takes as a cancel. A
        // cancelled print dialog comes back to the preview instead.
        printAsked_ = true;
        accept();
    }

    // The toolbar as the view is now.
    void Show() {
        // Called after the tools' commands and from the view's signals. The setters below do not
        // fire the signals the dialog acts on (triggered, textActivated, editingFinished), so Show
        // cannot set off a command or itself.
        const PagePreview::Fit fit = view_->FitMode();
        fitWidth_->setChecked(fit == PagePreview::Fit::Width);
        fitPage_->setChecked(fit == PagePreview::Fit::Page);
        const bool portrait = printer_.pageLayout().orientation() == QPageLayout::Portrait;
        portrait_->setChecked(portrait);
        landscape_->setChecked(!portrait);
        one_->setChecked(view_->ViewMode() == PagePreview::Mode::One);
        two_->setChecked(view_->ViewMode() == PagePreview::Mode::Two);
        all_->setChecked(view_->ViewMode() == PagePreview::Mode::All);
        // The permitted range follows the page count, so the validator is made anew each time. The
        // old one is detached first and then deleted, and the range keeps at least page 1 when
        // there are no pages.
        pageNumber_->setValidator(nullptr);
        delete validator_;
        validator_ = new QIntValidator(1, std::max(1, view_->PageCount()), pageNumber_);
        pageNumber_->setValidator(validator_);
        pageNumber_->setText(QString::number(view_->CurrentPage()));
        pageCount_->setText(QStringLiteral(" / %1 ").arg(view_->PageCount()));
        // Rounded for display only: a fitted zoom of 0.6667 reads "67%" while the view keeps the
        // exact value.
        zoom_->setEditText(QStringLiteral("%1%").arg(std::lround(view_->Zoom() * 100)));
    }

    const std::vector<PrintChoice>& choices_;
    ExportDocument document_;
    // The index in `choices_` of the document on view; 0 at first, because Execute makes that one.
    int chosen_ = 0;
    QComboBox* choice_ = nullptr;
    QPrinter& printer_;
    PagePreview* view_ = nullptr;
    QAction* fitWidth_ = nullptr;
    QAction* fitPage_ = nullptr;
    QAction* portrait_ = nullptr;
    QAction* landscape_ = nullptr;
    QAction* one_ = nullptr;
    QAction* two_ = nullptr;
    QAction* all_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLineEdit* pageNumber_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QIntValidator* validator_ = nullptr;
    bool printAsked_ = false;
};

// Reads the file into memory in one piece, the form WriteFileAtomically takes. Throws IoError when
// the file cannot be opened.
std::string ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw IoError(5);
    }
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

} // namespace

// One seam for the whole program, made at the first call, so an answer left here reaches whichever
// preview opens next.
PrintPreview::Seam& PrintPreview::TheSeam() {
    static Seam seam;
    return seam;
}

bool PrintPreview::Execute(QWidget* parent, const ExportDocument& document) {
    // A single choice, for which the dialog shows no choice box. The lambda refers to `document`,
    // which is fine because the other Execute returns only when the preview and the printing are
    // over.
    return Execute(parent, {{QString(), [&document] { return document; }}});
}

bool PrintPreview::Execute(QWidget* parent, const std::vector<PrintChoice>& choices) {
    // The list must not be empty: at() throws otherwise. What make() throws also goes to the
    // caller, before any window has opened.
    ExportDocument document = choices.at(0).make();
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, document);
    std::optional<PrintAnswer> answer;
    // An answered preview lays its pages out all the same, so that a test sees what it would show.
    std::unique_ptr<TablePages> pages = LayOutWhileDrawing(document, printer.pageLayout());
    if (TheSeam().Take(pages->Count(), std::nullopt, answer)) {
        // An answered preview opens no window. No value stands for a closed preview; otherwise the
        // chosen document is printed as a PDF to the given file.
        if (!answer) {
            return false;
        }
        if (answer->choice != 0) {
            document = choices.at(static_cast<std::size_t>(answer->choice)).make();
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer->file);
        return PrintInBackground(parent, document, printer);
    }
    PreviewDialog preview(parent, choices, std::move(document), printer, std::move(pages));
    preview.exec();
    if (!preview.PrintAsked()) {
        return false;
    }
    // The dialog still exists though its window is closed, so its document stays valid for the
    // job.
    return PrintInBackground(parent, preview.Document(), printer);
}

// Takes one of two ways. A whole document for a PDF file is built in memory by MakePdf; a page
// range, or a job for a real printer, is painted page by page on `printer`. Returns false on a
// cancel and lets other exceptions through.
bool PrintPreview::PrintInBackground(QWidget* parent, const ExportDocument& document, QPrinter& printer) {
    // Taken on the calling thread before the work starts, as the tournament may change while the
    // worker reads. Held by pointer so that the worker can free it early.
    auto snapshot = std::make_unique<ExportSnapshot>(document);
    const QPageLayout layout = printer.pageLayout();
    int from = 0;
    int to = -1; // to the last page
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // From here the range counts from 0 and leaves out its end: pages 3 to 5 become 2 and 5.
        // An end before the start, as in 3 to 0, prints page 3 alone.
        from = printer.fromPage() - 1;
        to = std::max(printer.fromPage(), printer.toPage());
    }
    // Empty for a real printer; below, that is what tells the two kinds of target apart.
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (!target.isEmpty() && to < 0) {
        // The whole document to a PDF file is painted as the export paints it, on every processor,
        // and written in place of the file only when whole.
        try {
            return RunInBackground(parent, QStringLiteral("Печать…"), [&](WorkerProgress& progress) {
                PdfControl control;
                control.onPage = [&progress](int painted, int total) {
                    // Painting takes 95% of the bar and the write has the rest, so page 10 of 40
                    // stands at a quarter of 95%. Multiplying before dividing keeps the integer
                    // arithmetic from losing the fraction.
                    progress.Report(Progress::Scale * 95 / 100 * static_cast<std::uint64_t>(painted) /
                                    static_cast<std::uint64_t>(std::max(total, 1)));
                    progress.Check();
                };
                const PdfFile pdf = MakePdf(snapshot->Document(), 0, &control, layout);
                snapshot.reset(); // freed here, not on the window's thread
                // The last point where a cancel can stop the job, and so it stands before the
                // target is touched.
                progress.Confirm();
                WriteFileAtomically(FileSystemName(target), pdf.bytes);
                progress.Report(Progress::Scale);
            });
        } catch (const Cancelled&) {
            return false;
        }
    }
    // Another PDF is made beside its file and put in its place when whole: a cancel leaves the old
    // one.
    std::optional<QTemporaryFile> beside;
    if (!target.isEmpty()) {
        // In the target's own folder, with the X's replaced by a unique ending. The real name
        // exists only after open(); the file is then closed for the printer to write it by name,
        // and is deleted when `beside` goes.
        beside.emplace(target + QStringLiteral(".XXXXXX"));
        if (!beside->open()) {
            throw IoError(5);
        }
        beside->close();
        printer.setOutputFileName(beside->fileName());
    }
    // The printer belongs to the caller, so it gets its own file name back on every way out,
    // exceptions included.
    struct Restore {
        QPrinter& printer;
        QString name;
        bool toFile;
        ~Restore() {
            if (toFile) {
                printer.setOutputFileName(name);
            }
        }
    } restore{printer, target, !target.isEmpty()};
    // Makes a printer's pixel equal to a layout pixel. Qt heeds it only before printing begins.
    printer.setResolution(TablePages::Dpi);

    try {
        const bool ran = RunInBackground(parent, QStringLiteral("Печать…"), [&](WorkerProgress& progress) {
            // Laid out again from the snapshot, because the pages of the preview point into the
            // tables that may change.
            TablePages pages(snapshot->Document(), layout);
            // The document may be shorter than the range: pages 3 to 5 of a document of 4 give
            // first 2 and last 4, two pages. A range wholly past the end gives none, and `total`
            // stays 1 so that the division holds.
            const int last = to < 0 ? pages.Count() : std::min(to, pages.Count());
            const int first = std::min(from, last);
            const int total = std::max(1, last - first);
            constexpr std::uint64_t Painted = Progress::Scale * 95 / 100;
            int done = 0;
            // The callback runs once per page: of two pages, the first brings the bar to 47.5% and
            // the second to 95%.
            pages.PaintOn(printer, first, last, [&] {
                ++done;
                progress.Report(Painted * done / total);
                try {
                    if (done == last - first) {
                        progress.Confirm(); // the job goes to the printer once its painter ends
                    } else {
                        progress.Check();
                    }
                } catch (const Cancelled&) {
                    // Tells the printer to drop the job, then passes the cancel on, so that
                    // painting stops and the caller gets false.
                    printer.abort();
                    throw;
                }
            });
            if (!target.isEmpty()) {
                // Only after PaintOn has returned is the PDF beside the target complete. Its bytes
                // then replace the target in one atomic write.
                WriteFileAtomically(FileSystemName(target), ReadWhole(beside->fileName()));
            }
            progress.Report(Progress::Scale);
        });
        return ran;
    } catch (const Cancelled&) {
        return false;
    }
}

} // namespace korvalen
