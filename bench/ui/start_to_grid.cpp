// The program started with a table file on its command line, as a desktop opens one, timed from
// the start of the process to the cross table drawn:
//   start_to_grid TEAMS [RUNS]   writes a table of TEAMS teams (about 100 games each) and starts
//                                itself RUNS times (5 by default) on it, printing each start and
//                                their median in milliseconds.
// Each start is a process of its own, so the figure holds what a user waits for: loading the
// libraries, the application object, the windows, and the Open the command line asks for. The
// child starts its windows as the program does (the recovery copy left out, as it reads the user's
// state) and tells the parent through a pipe once SG has been drawn with the table.

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/CapacityTableFile.h"
#include "document/Tournament.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/ErrorBox.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

namespace {

int Child(int argc, char** argv, int teams, int tell) {
    korvalen::KorvalenApplication app(argc, argv);
    korvalen::ErrorBox::TheSeam().SetNeverShow(true);
    korvalen::Tournament tournament;
    korvalen::TeamNames names;
    korvalen::SaveQuestion question(tournament);
    korvalen::TForm1 form1(tournament, names, question);
    korvalen::TForm2 form2(tournament, names, question);
    korvalen::ConnectWindows(form1, form2);
    form1.show();
    form1.OpenAtStartUp(QString::fromLocal8Bit(argv[argc - 1]));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tournament.Store().TeamCount != teams) {
            return;
        }
        form1.findChild<korvalen::GridView*>(QStringLiteral("SG"))->viewport()->repaint();
        const char done = 1;
        if (write(tell, &done, 1) != 1) {
            std::_Exit(3);
        }
        app.quit();
    });
    poll.start(0);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child") {
        return Child(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: start_to_grid TEAMS [RUNS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int teams = std::atoi(argv[1]);
    const int runs = argc == 3 ? std::atoi(argv[2]) : 5;
    const korvalen::bench::CapacityTableFile file(teams);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            const std::string teamsText = std::to_string(teams);
            const std::string tellText = std::to_string(pipeEnds[1]);
            execl("/proc/self/exe", argv[0], "--child", teamsText.c_str(), tellText.c_str(),
                  file.tableFile.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        close(pipeEnds[1]);
        char done = 0;
        const bool drawn = read(pipeEnds[0], &done, 1) == 1;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!drawn) {
            std::fprintf(stderr, "start %d: the grid was never drawn (status %d)\n", run, status);
            return 1;
        }
        std::printf("start %d: %.1f ms\n", run, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("start_to_grid %d teams: median %.1f ms of %d starts\n", teams, times[times.size() / 2], runs);
    return 0;
}
