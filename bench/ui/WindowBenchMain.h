#pragma once
// What the window benchmarks share: the program's windows, and the programs' start and end.

#include <QApplication>

#include <functional>

#include "document/Tournament.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

namespace korvalen::bench {

/// The program's two windows over one tournament, connected as the program connects them, with
/// the main window shown.
struct Windows {
    Tournament tournament;
    TeamNames names;
    SaveQuestion question{tournament};
    TForm1 form1{tournament, names, question};
    TForm2 form2{tournament, names, question};
    Windows() {
        ConnectWindows(form1, form2);
        form1.show();
        QApplication::processEvents();
    }
};

/// Runs the Google Benchmark programs' benchmarks over the real windows offscreen (unless a
/// platform is set): with the program's application object, recent tables remembered in a folder of
/// the run's own rather than the user's settings, and no error box shown. `prepare` runs before the
/// first benchmark (seams to keep quiet, warm-ups). Returns 1 when an error box was asked for during
/// the run, since its figures would then be of a refused operation.
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

} // namespace korvalen::bench
