// The program's windows with the capacity table open and the standings shown, for measuring what
// the real program holds in memory at that point:
//   capacity_window --write FILE [TEAMS [GAMES]]   writes the capacity table (6001 teams, about
//                                  100 games each), or one of TEAMS teams and GAMES games a team
//   capacity_window FILE           starts as the program does, opens FILE, shows the standings,
//                                  draws both tables and quits, printing its resident memory.
// Run the second under /usr/bin/time -v for the peak.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/CapacityTournament.h"
#include "document/Tournament.h"
#include "files/FileIo.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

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

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && argc <= 5 && std::strcmp(argv[1], "--write") == 0) {
        const int teams = argc > 3 ? std::atoi(argv[3]) : korvalen::MaxTeams;
        const int games = argc > 4 ? std::atoi(argv[4]) : 100;
        korvalen::WriteFileAtomically(argv[2], korvalen::bench::MakeCapacityTournament(teams, games).fileBytes);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: capacity_window --write FILE [TEAMS [GAMES]] | capacity_window FILE\n");
        return 2;
    }
    korvalen::KorvalenApplication app(argc, argv);
    korvalen::Tournament tournament;
    korvalen::TeamNames names;
    korvalen::SaveQuestion question(tournament);
    korvalen::TForm1 form1(tournament, names, question);
    korvalen::TForm2 form2(tournament, names, question);
    korvalen::ConnectWindows(form1, form2);
    form1.show();
    QApplication::processEvents();
    form1.OpenTableFile(QString::fromLocal8Bit(argv[1]));
    form1.N12Click();
    QApplication::processEvents();
    form1.findChild<korvalen::GridView*>(QStringLiteral("SG"))->viewport()->repaint();
    form1.findChild<korvalen::GridView*>(QStringLiteral("SG2"))->viewport()->repaint();
    std::printf("teams %d, resident %ld kB\n", tournament.Store().TeamCount, ResidentKilobytes());
    return tournament.Store().TeamCount > 0 ? 0 : 1;
}
