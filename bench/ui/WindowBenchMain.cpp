/*
 * Sets up an isolated application, runs the registered benchmarks inside it and turns a requested
 * error box into exit code 1.
 */
#include "WindowBenchMain.h"

#include <benchmark/benchmark.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/ErrorBox.h"

namespace korvalen::bench {

int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare) {
    // Qt picks its platform plugin while the application object is constructed, so the default
    // must be in place before.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    KorvalenApplication app(argc, argv);
    QTemporaryDir settings;
    // Reaches only QSettings objects created afterwards, hence before prepare.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ErrorBox::TheSeam().SetNeverShow(true);
    if (prepare) {
        prepare();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // However many boxes were asked for, only the first one's text is printed.
    if (!ErrorBox::TheSeam().Asked().empty()) {
        std::fprintf(stderr, "error box during the run: %s\n",
                     qPrintable(ErrorBox::TheSeam().Asked().front().text));
        return 1;
    }
    return 0;
}

} // namespace korvalen::bench
