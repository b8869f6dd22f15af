// The print preview and the background export at 1000, 3000 and 6001 teams, through the main
// window with the capacity tournament open and the standings shown:
//   preview_bench [TEAMS...]   for each size: the preview's first page shown, pages reached by
//                              number, an orientation change, the pages painted, the resident
//                              memory the preview adds; then the PDF export from the window with
//                              the longest pause of the window's event loop meanwhile.
// The figures are wall times of one run each, in milliseconds.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/CapacityTableFile.h"
#include "document/Tournament.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/export/ExportCommands.h"
#include "ui/export/ExportSnapshot.h"
#include "ui/export/PagePreview.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

namespace korvalen::bench {
namespace {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Shows the page as a user sees it: laid out, then the pages in sight painted and drawn.
void Draw(PagePreview& preview) {
    preview.viewport()->repaint();
    preview.PaintVisiblePages();
    preview.viewport()->repaint();
}

// The longest time the window's event loop went without running a 5 ms timer while `run` ran.
class LoopProbe {
public:
    LoopProbe() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, Ms(since_));
            since_.start();
        });
    }
    void Start() {
        longest_ = 0;
        since_.start();
        timer_.start(5);
    }
    double Stop() {
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    double longest_ = 0;
};

void Measure(int teams) {
    CapacityTableFile& table = SharedCapacityTableFile(teams);
    Tournament tournament;
    TeamNames names;
    SaveQuestion question(tournament);
    TForm1 form1(tournament, names, question);
    TForm2 form2(tournament, names, question);
    ConnectWindows(form1, form2);
    form1.show();
    QApplication::processEvents();
    form1.OpenTableFile(QString::fromStdString(table.tableFile));
    form1.N12Click();
    QApplication::processEvents();

    const long before = ResidentKilobytes();
    const ExportDocument document = DocumentOf(tournament, ExportTables::Both);
    QElapsedTimer timer;
    timer.start();
    const int laidOut = TablePages(document).Count();
    const double layout = Ms(timer);
    std::printf("teams %d: layout of the %d pages alone %.0f ms\n", teams, laidOut, layout);
    LoopProbe openProbe;
    openProbe.Start();
    timer.start();
    PagePreview preview;
    preview.resize(1000, 700);
    preview.show();
    preview.SetDocument(document, ExportPageLayout());
    Draw(preview);
    const double first = Ms(timer);
    const double openPause = openProbe.Stop();
    const int pages = preview.PageCount();

    double slowest = 0;
    for (int page : {pages / 2, pages, 2, pages / 3 + 7, pages - 100}) {
        timer.start();
        preview.SetCurrentPage(std::clamp(page, 1, pages));
        Draw(preview);
        slowest = std::max(slowest, Ms(timer));
    }
    timer.start();
    preview.SetViewMode(PagePreview::Mode::All);
    Draw(preview);
    const double all = Ms(timer);
    preview.SetViewMode(PagePreview::Mode::One);

    QPageLayout portrait = ExportPageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    openProbe.Start();
    timer.start();
    preview.SetDocument(document, portrait);
    Draw(preview);
    const double orientation = Ms(timer);
    const double orientationPause = openProbe.Stop();
    const int portraitPages = preview.PageCount();
    const std::size_t painted = preview.TakePaintedPages().size();
    const long during = ResidentKilobytes();

    std::printf("teams %d: pages %d (portrait %d); first page shown %.0f ms (longest pause of the event "
                "loop %.0f ms); page by number, slowest of 5: %.0f ms; all pages view %.0f ms; orientation "
                "change %.0f ms (longest pause %.0f ms); pages painted %zu; resident memory +%ld MB with the "
                "preview\n",
                teams, pages, portraitPages, first, openPause, slowest, all, orientation, orientationPause, painted,
                (during - before) / 1024);
    std::fflush(stdout);

    // Table > "Печать…" in the window: the click to the preview's first page drawn.
    {
        LoopProbe probe;
        double shown = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QStringLiteral("PrintPreview")) {
                return;
            }
            look.stop();
            if (auto* view = dialog->findChild<PagePreview*>()) {
                Draw(*view);
            }
            shown = Ms(timer);
            dialog->reject();
        });
        look.start(1);
        probe.Start();
        timer.start();
        form1.N14Click();
        const double pause = probe.Stop();
        std::printf("teams %d: Печать… to the preview's first page drawn %.0f ms, longest pause of the event loop "
                    "%.0f ms\n",
                    teams, shown, pause);
    }

    // The copy of the tables an export takes at the click, on the window's thread.
    timer.start();
    auto snapshot = std::make_unique<ExportSnapshot>(document);
    const double copied = Ms(timer);
    timer.start();
    snapshot.reset();
    std::printf("teams %d: copy of both tables at the click %.0f ms, freed in %.0f ms\n", teams, copied, Ms(timer));

    // The PDF export from the window, the event loop probed meanwhile.
    ProgressDialog::TheSeam().SetNeverShow(false);
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString((table.folder / "both.pdf").string()),
                                      QStringLiteral("Документ PDF (*.pdf)"));
    LoopProbe probe;
    probe.Start();
    timer.start();
    form1.N13Click();
    const double exported = Ms(timer);
    const double pause = probe.Stop();
    std::printf("teams %d: PDF export from the window %.0f ms, longest pause of the event loop %.0f ms\n",
                teams, exported, pause);
    std::fflush(stdout);
}

} // namespace
} // namespace korvalen::bench

int main(int argc, char** argv) {
    korvalen::KorvalenApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {1000, 3000, korvalen::MaxTeams};
    }
    for (int teams : sizes) {
        korvalen::bench::Measure(teams);
    }
    return 0;
}
