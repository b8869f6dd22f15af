// The print preview that paints only what it shows, and the export and printing on a worker: the
// pages painted, the preview's pages against the PDF's, cancels that write nothing, the tables as
// they were at the click, and the window's events going on meanwhile.

#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

#include "document/Tournament.h"
#include "export/TableExport.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/export/BackgroundWork.h"
#include "ui/export/ExportSnapshot.h"
#include "ui/export/ExportCommands.h"
#include "ui/export/PagePreview.h"
#include "ui/export/PrintPreview.h"
#include "ui/export/TablePrinter.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

const QString CsvFilter = QStringLiteral("Итоговая таблица CSV (*.csv)");
const QString HtmlFilter = QStringLiteral("Веб-страница HTML (*.html)");
const QString PdfFilter = QStringLiteral("Документ PDF (*.pdf)");

// The text pdftotext finds on `page` of `pdf`, or nullopt when the tool is missing.
std::optional<QString> PdfPageText(const QString& pdf, int page) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    const QString number = QString::number(page);
    process.start(tool, {QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-layout"),
                         pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// `teams` teams, each having beaten the next at home, the standings shown.
void Fill(Tournament& t, int teams) {
    std::vector<std::string> names;
    for (int i = 1; i <= teams; ++i) {
        names.push_back(Cp("Команда ") + std::to_string(i));
    }
    t.ApplyTeamList(names);
    for (int i = 0; i < teams; ++i) {
        t.RecordGame({names[i], names[(i + 1) % teams], FieldHomeText(), "12:10"});
    }
    t.ShowStandings();
}

std::set<int> AsSet(const std::vector<int>& pages) {
    return {pages.begin(), pages.end()};
}

// Holds the background work before it starts until the test releases it.
class HeldWork {
public:
    HeldWork() {
        SetBackgroundGate([this] {
            std::unique_lock lock(mutex_);
            started_ = true;
            released_.wait(lock, [&] { return free_; });
        });
    }
    ~HeldWork() { SetBackgroundGate({}); }
    bool Started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        free_ = true;
        released_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool started_ = false;
    bool free_ = false;
};

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dirHolder_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        ProgressDialog::TheSeam().Reset();
        windows_.reset();
        dirHolder_.reset();
    }

    void PreviewPaintsOnlyThePagesInSight();
    void PreviewPagesAreThePdfPages();
    void FittedToTheWidthThePreviewSettlesAtEveryHeight();
    void ToolbarLaysOutAgainAndMovesBetweenPages();
    void ToolbarChoosesTheTablePrinted();
    void CopyAtTheClickShowsWhatTheGridShows_data();
    void CopyAtTheClickShowsWhatTheGridShows();
    void CancelledExportWritesNothing_data();
    void CancelledExportWritesNothing();
    void CancelledPrintWritesNothing();
    void PrintedRangeIsThoseExportPages();
    void ExportWritesTheTablesAsTheyWereAtTheClick();
    void WindowTakesEventsWhileTheExportRuns();

private:
    TForm1& f1() { return windows_->f1(); }
    void PlayOneGame() {
        Click(Find<QPushButton>(f1(), "Button2"));
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 21");
        Click(Find<QPushButton>(f1(), "Button1"));
        QCOMPARE(TakeErrors(), QStringList());
        ProgressDialog::TheSeam().TakeAsked();
    }
    QString File(const char* name) { return QString::fromStdString(dirHolder_->File(name)); }
    QStringList FilesInFolder() {
        return QDir(QString::fromStdString(dirHolder_->Path().string()))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    std::unique_ptr<TempDir> dirHolder_;
    std::unique_ptr<Windows> windows_;
};

void PreviewTest::PreviewPaintsOnlyThePagesInSight() {
    Tournament t;
    Fill(t, 300);
    const ExportDocument document = DocumentOf(t, ExportTables::Both);
    PagePreview preview;
    preview.resize(800, 600);
    preview.SetDocument(document, ExportPageLayout());
    QVERIFY(preview.TakePaintedPages().empty()); // laid out, nothing painted before it shows
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.viewport()->repaint();
    const int count = preview.PageCount();
    QVERIFY2(count > 50, qPrintable(QString::number(count)));

    // Fitted to the width, the first page and the top of the second are in sight.
    QCOMPARE(AsSet(preview.TakePaintedPages()), (std::set<int>{1, 2}));

    const int middle = count / 2;
    preview.SetCurrentPage(middle);
    QCOMPARE(preview.CurrentPage(), middle);
    preview.viewport()->repaint();
    QCOMPARE(AsSet(preview.TakePaintedPages()), (std::set<int>{middle, middle + 1}));

    // Pages painted a moment ago are kept: going back paints nothing.
    preview.SetCurrentPage(1);
    preview.viewport()->repaint();
    QVERIFY(preview.TakePaintedPages().empty());

    // All pages side by side: only those in sight, a small part of the document.
    preview.SetViewMode(PagePreview::Mode::All);
    preview.viewport()->repaint();
    QApplication::processEvents();
    preview.viewport()->repaint();
    const std::vector<int> thumbnails = preview.TakePaintedPages();
    QVERIFY(!thumbnails.empty());
    QVERIFY2(thumbnails.size() < 60, qPrintable(QString::number(thumbnails.size())));
    QCOMPARE(AsSet(thumbnails).size(), thumbnails.size());

    // Another orientation lays the pages out again without painting one. (The pages in sight are
    // painted first, so that a repaint while the new layout is made finds them ready.)
    preview.PaintVisiblePages();
    preview.TakePaintedPages();
    QPageLayout portrait = ExportPageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    preview.SetDocument(document, portrait);
    QVERIFY(preview.TakePaintedPages().empty());
    QCOMPARE(preview.PageCount(), TablePages(document, portrait).Count());
    QVERIFY(preview.PageCount() != count);
}

// A page fitted to the width that is about as tall as the view: the vertical scroll bar that it
// needs narrows it until it no longer needs the bar, and without the bar it grows again. The
// preview must settle on one of the two at every height, not swing between them for ever.
void PreviewTest::FittedToTheWidthThePreviewSettlesAtEveryHeight() {
    Tournament t;
    Fill(t, 3);
    PagePreview preview;
    preview.SetDocument(DocumentOf(t, ExportTables::Standings), ExportPageLayout());
    QCOMPARE(preview.PageCount(), 1);
    preview.SetFitMode(PagePreview::Fit::Width);
    preview.resize(900, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy zooms(&preview, &PagePreview::ZoomChanged);
    int heightsWithTheBar = 0;
    for (int height = 400; height <= 900; ++height) {
        preview.resize(900, height);
        for (int round = 0; round < 5; ++round) {
            QApplication::processEvents();
        }
        zooms.clear();
        for (int round = 0; round < 20; ++round) {
            QApplication::processEvents();
        }
        QVERIFY2(zooms.isEmpty(), qPrintable(QStringLiteral("the zoom changed %1 times at height %2 without a change")
                                                 .arg(zooms.count())
                                                 .arg(height)));
        QCOMPARE(preview.horizontalScrollBar()->maximum(), 0); // never wider than the view
        heightsWithTheBar += preview.verticalScrollBar()->isVisible() ? 1 : 0;
    }
    // Both cases were met: the page both overflows and fits within the heights tried.
    QVERIFY(heightsWithTheBar > 0);
    QVERIFY(heightsWithTheBar < 501);
}

void PreviewTest::PreviewPagesAreThePdfPages() {
    Tournament t;
    Fill(t, 40);
    const ExportDocument document = DocumentOf(t, ExportTables::Both);
    int pdfPages = 0;
    const std::string pdf = dirHolder_->File("export.pdf");
    WriteBytes(pdf, FormatPdf(document, &pdfPages));

    PagePreview preview;
    preview.SetDocument(document, ExportPageLayout());
    QCOMPARE(preview.PageCount(), pdfPages);
    QVERIFY(pdfPages > 2);

    // Each page as the preview paints it, on a PDF page of its own, reads as the export's page.
    TablePages pages(document, ExportPageLayout());
    for (int page = 0; page < pages.Count(); ++page) {
        const QString single = File(("page" + std::to_string(page) + ".pdf").c_str());
        {
            QPdfWriter writer(single);
            writer.setPageLayout(pages.PageLayout());
            writer.setResolution(TablePages::Dpi);
            QPainter painter(&writer);
            pages.Paint(painter, page);
        }
        const std::optional<QString> shown = PdfPageText(single, 1);
        if (!shown) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        const std::optional<QString> exported = PdfPageText(QString::fromStdString(pdf), page + 1);
        QVERIFY(!shown->trimmed().isEmpty());
        QCOMPARE(*shown, *exported);
    }
}

void PreviewTest::ToolbarLaysOutAgainAndMovesBetweenPages() {
    Fill(windows_->tournament, 120);
    const ExportDocument document = DocumentOf(windows_->tournament, ExportTables::Both);
    QPageLayout portrait = ExportPageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    const int landscapePages = TablePages(document).Count();
    const int portraitPages = TablePages(document, portrait).Count();
    QVERIFY(landscapePages != portraitPages);

    PrintPreview::TheSeam().SetNeverShow(false);
    bool seen = false;
    // The preview lays its pages out while the window goes on: it is looked for until it shows.
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen) {
            return;
        }
        seen = true;
        look.stop();
        // Closed however the checks end, so that a failure never leaves the test waiting.
        struct Close {
            QDialog* dialog;
            ~Close() { dialog->reject(); }
        } close{dialog};
        QCOMPARE(dialog->objectName(), QStringLiteral("PrintPreview"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Печать"));
        auto* view = dialog->findChild<PagePreview*>();
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("PageCount"));
        auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("PageNumber"));
        QVERIFY(view && count && number);
        auto trigger = [&](const char* name) {
            auto* action = dialog->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action, name);
            action->trigger();
        };
        QCOMPARE(view->PageCount(), landscapePages);
        QCOMPARE(count->text().trimmed(), QStringLiteral("/ %1").arg(landscapePages));
        // The pages in sight are painted now, so that a repaint while the new layout is made
        // finds them ready.
        view->PaintVisiblePages();
        view->TakePaintedPages();

        trigger("Portrait");
        // The new layout paints nothing itself; a repaint that a loaded machine delivers while it
        // is made may paint the few pages then in sight, never the document.
        const std::vector<int> painted = view->TakePaintedPages();
        QVERIFY2(painted.size() <= 4, qPrintable(QString::number(painted.size())));
        QCOMPARE(view->PageCount(), portraitPages);
        QCOMPARE(count->text().trimmed(), QStringLiteral("/ %1").arg(portraitPages));

        trigger("LastPage");
        QCOMPARE(view->CurrentPage(), portraitPages);
        QCOMPARE(number->text(), QString::number(portraitPages));
        trigger("FirstPage");
        trigger("NextPage");
        QCOMPARE(view->CurrentPage(), 2);
        number->setText(QStringLiteral("7"));
        QMetaObject::invokeMethod(number, "editingFinished");
        QCOMPARE(view->CurrentPage(), 7);
        trigger("TwoPages");
        QCOMPARE(view->ViewMode(), PagePreview::Mode::Two);
        trigger("ZoomIn");
        QCOMPARE(view->FitMode(), PagePreview::Fit::None);
        trigger("FitPage");
        QCOMPARE(view->FitMode(), PagePreview::Fit::Page);
    });
    look.start(5);
    ClickMenu(f1(), "N14");
    PrintPreview::TheSeam().SetNeverShow(true);
    QVERIFY(seen);
    QCOMPARE(TakeErrors(), QStringList());
}

void PreviewTest::ToolbarChoosesTheTablePrinted() {
    // More teams than a printed schedule takes: the games to play cannot be chosen.
    Fill(windows_->tournament, 640);
    Tournament& t = windows_->tournament;
    const int bothPages = TablePages(DocumentOf(t, ExportTables::Both)).Count();
    const int standingsPages = TablePages(DocumentOf(t, ExportTables::Standings)).Count();
    QVERIFY(bothPages != standingsPages);

    PrintPreview::TheSeam().SetNeverShow(false);
    bool seen = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen || dialog->objectName() != QStringLiteral("PrintPreview")) {
            return;
        }
        seen = true;
        look.stop();
        struct Close {
            QDialog* dialog;
            ~Close() { dialog->reject(); }
        } close{dialog};
        auto* view = dialog->findChild<PagePreview*>();
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("PageCount"));
        auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("PrintChoice"));
        QVERIFY(view && count && choice);
        QStringList items;
        for (int i = 0; i < choice->count(); ++i) {
            items << choice->itemText(i);
        }
        QCOMPARE(items, (QStringList{"Начальная и итоговая таблицы", "Турнирная таблица", "Расписание"}));
        QCOMPARE(choice->currentIndex(), 0);
        QCOMPARE(view->PageCount(), bothPages);
        view->SetCurrentPage(3);

        choice->setCurrentIndex(1);
        emit choice->activated(1);
        QCOMPARE(view->PageCount(), standingsPages);
        QCOMPARE(count->text().trimmed(), QStringLiteral("/ %1").arg(standingsPages));
        QCOMPARE(view->CurrentPage(), 1);
        QCOMPARE(TakeErrors(), QStringList());

        // Refused with its message; the standings stay shown and chosen.
        choice->setCurrentIndex(2);
        emit choice->activated(2);
        const QStringList errors = TakeErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("200000")), qPrintable(errors[0]));
        QCOMPARE(choice->currentIndex(), 1);
        QCOMPARE(view->PageCount(), standingsPages);

        choice->setCurrentIndex(0);
        emit choice->activated(0);
        QCOMPARE(view->PageCount(), bothPages);
    });
    look.start(5);
    ClickMenu(f1(), "N14");
    PrintPreview::TheSeam().SetNeverShow(true);
    QVERIFY(seen);
    QCOMPARE(TakeErrors(), QStringList());
}

void PreviewTest::CopyAtTheClickShowsWhatTheGridShows_data() {
    QTest::addColumn<int>("teams");
    QTest::newRow("30 teams") << 30;
    QTest::newRow("1200 teams") << 1200;
}

void PreviewTest::CopyAtTheClickShowsWhatTheGridShows() {
    QFETCH(int, teams);
    Tournament t;
    Fill(t, teams);
    for (const StringGrid* grid : {&t.SG(), &t.SG2()}) {
        const std::unique_ptr<StringGrid> copy = CopyOfGrid(*grid);
        QCOMPARE(copy->RowCount(), grid->RowCount());
        QCOMPARE(copy->ColCount(), grid->ColCount());
        QCOMPARE(copy->FixedRows(), grid->FixedRows());
        QCOMPARE(copy->StoredCellCount(), grid->StoredCellCount());
        QCOMPARE(FormatCsv(*copy), FormatCsv(*grid));
        for (int col = 0; col < grid->ColCount(); ++col) {
            QCOMPARE(copy->ColWidth(col), grid->ColWidth(col));
        }
    }
    // What is written from the copy is what the tables themselves would give.
    const ExportDocument document = DocumentOf(t, ExportTables::Both);
    const ExportSnapshot snapshot(document);
    QVERIFY(snapshot.Document().crossTable != document.crossTable);
    QCOMPARE(FormatHtml(snapshot.Document()), FormatHtml(document));
}

void PreviewTest::CancelledExportWritesNothing_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    QTest::newRow("csv") << CsvFilter << "out.csv";
    QTest::newRow("html") << HtmlFilter << "out.html";
    QTest::newRow("pdf") << PdfFilter << "out.pdf";
}

void PreviewTest::CancelledExportWritesNothing() {
    QFETCH(QString, filter);
    QFETCH(QString, file);
    PlayOneGame();
    const QString path = File(file.toUtf8().constData());
    WriteBytes(path.toStdString(), "old export");
    const auto sg = RowTexts(windows_->tournament.SG(), 1);
    const auto sg2 = RowTexts(windows_->tournament.SG2(), 1);
    const std::string history = windows_->tournament.Store().Teams[0].igry;

    ProgressDialog::TheSeam().QueueAnswer(0); // "Отмена" at once
    FileDialog::TheSeam().QueueAnswer(path, filter);
    ClickMenu(f1(), "N13");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ProgressDialog::TheSeam().TakeAsked(), std::vector<QString>{QStringLiteral("Экспорт…")});
    QCOMPARE(QByteArray::fromStdString(ReadBytes(path.toStdString())), QByteArray("old export"));
    QCOMPARE(FilesInFolder(), QStringList({file}));
    QVERIFY(windows_->tournament.IsModified());
    QCOMPARE(RowTexts(windows_->tournament.SG(), 1), sg);
    QCOMPARE(RowTexts(windows_->tournament.SG2(), 1), sg2);
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, history);

    // Not cancelled, the same export replaces the file.
    FileDialog::TheSeam().QueueAnswer(path, filter);
    ClickMenu(f1(), "N13");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(ReadBytes(path.toStdString()) != "old export");
    QCOMPARE(FilesInFolder(), QStringList({file}));
}

void PreviewTest::CancelledPrintWritesNothing() {
    PlayOneGame();
    const QString printed = File("printed.pdf");
    ProgressDialog::TheSeam().QueueAnswer(0);
    PrintPreview::TheSeam().QueueAnswer(printed);
    ClickMenu(f1(), "N14");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(ProgressDialog::TheSeam().TakeAsked(), std::vector<QString>{QStringLiteral("Печать…")});
    QCOMPARE(FilesInFolder(), QStringList());
    QVERIFY(windows_->tournament.IsModified());

    // An old file stays as it was; printed again without a cancel, it is replaced.
    WriteBytes(printed.toStdString(), "old print");
    ProgressDialog::TheSeam().QueueAnswer(0);
    PrintPreview::TheSeam().QueueAnswer(printed);
    ClickMenu(f1(), "N14");
    QCOMPARE(QByteArray::fromStdString(ReadBytes(printed.toStdString())), QByteArray("old print"));
    PrintPreview::TheSeam().QueueAnswer(printed);
    ClickMenu(f1(), "N14");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(QByteArray::fromStdString(ReadBytes(printed.toStdString()).substr(0, 5)), QByteArray("%PDF-"));
    QCOMPARE(FilesInFolder(), QStringList({"printed.pdf"}));
}

void PreviewTest::PrintedRangeIsThoseExportPages() {
    Tournament t;
    Fill(t, 40);
    const ExportDocument document = DocumentOf(t, ExportTables::Both);
    int pages = 0;
    const std::string pdf = dirHolder_->File("export.pdf");
    WriteBytes(pdf, FormatPdf(document, &pages));
    QVERIFY(pages >= 3);

    const QString printed = File("range.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ExportPageLayout());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ProgressDialog::TheSeam().QueueAnswer(0);
    QVERIFY(!PrintPreview::PrintInBackground(&f1(), document, printer));
    QCOMPARE(FilesInFolder(), QStringList({"export.pdf"}));

    QVERIFY(PrintPreview::PrintInBackground(&f1(), document, printer));
    QCOMPARE(printer.outputFileName(), printed);
    QCOMPARE(FilesInFolder(), QStringList({"export.pdf", "range.pdf"}));
    if (!PdfPageText(printed, 1)) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    QCOMPARE(*PdfPageText(printed, 1), *PdfPageText(QString::fromStdString(pdf), 2));
    QCOMPARE(*PdfPageText(printed, 2), *PdfPageText(QString::fromStdString(pdf), 3));
    QCOMPARE(*PdfPageText(printed, 3), QString()); // no third page
}

void PreviewTest::ExportWritesTheTablesAsTheyWereAtTheClick() {
    PlayOneGame();
    const QString path = File("cup.html");
    HeldWork work;
    // While the export waits to start, a second game is recorded in the window.
    bool recorded = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!recorded && work.Started()) {
            recorded = true;
            windows_->tournament.RecordGame({Cp("Зенит"), Cp("Урал"), FieldHomeText(), "17:13"});
            work.Release();
        }
    });
    watch.start(1);
    FileDialog::TheSeam().QueueAnswer(path, HtmlFilter);
    ClickMenu(f1(), "N13");
    watch.stop();
    QVERIFY(recorded);
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(RowTexts(windows_->tournament.SG(), 2).join(QLatin1Char('|')).contains(QStringLiteral("17:13")));
    const std::string html = ReadBytes(path.toStdString());
    QVERIFY(html.find("<td>Урал</td>") != std::string::npos);
    QVERIFY(html.find("17:13") == std::string::npos);
}

void PreviewTest::WindowTakesEventsWhileTheExportRuns() {
    Fill(windows_->tournament, 400);
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    tick.start(2);
    FileDialog::TheSeam().QueueAnswer(File("big.pdf"), PdfFilter);
    ClickMenu(f1(), "N13");
    tick.stop();
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(!BackgroundWorkRunning());
    QCOMPARE(QByteArray::fromStdString(ReadBytes(dirHolder_->File("big.pdf")).substr(0, 5)), QByteArray("%PDF-"));
    // The window's timer ran while the pages were painted on the worker.
    QVERIFY2(ticks > 0, qPrintable(QString::number(ticks)));
}

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
