// Start-up: the application object, the main window Form1, then the hidden team list window Form2.

#include <QGuiApplication>

#include "ui/application/System.h"

#include "document/Tournament.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/desktop/CommandLine.h"
#include "ui/desktop/OwnFileKeeper.h"
#include "ui/desktop/RecoveryKeeper.h"
#include "ui/export/ExportCommands.h"
#include "ui/widgets/NameItems.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/ScheduleWindow.h"
#include "ui/windows/StandingsWindow.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

int main(int argc, char** argv) {
    // --help, --version and wrong arguments answer before there is an application object, which
    // needs a display; only options the application object takes for itself must wait for it.
    const korvalen::CommandLine early = korvalen::ParseCommandLine(korvalen::SystemArguments(argc, argv));
    if (early.action == korvalen::CommandLine::Action::Export ||
        early.action == korvalen::CommandLine::Action::Convert) {
        // An export draws no window: it must run where there is no display at all.
        qputenv("QT_QPA_PLATFORM", korvalen::HeadlessPlatform());
        korvalen::DropQtWarnings();
        QGuiApplication app(argc, argv);
        return early.action == korvalen::CommandLine::Action::Export ? korvalen::ExportFromCommandLine(early)
                                                                       : korvalen::ConvertFromCommandLine(early);
    }
    if (early.action == korvalen::CommandLine::Action::PrintAndExit ||
        (early.action == korvalen::CommandLine::Action::Fail && !early.qtOptionsLeft)) {
        return korvalen::PrintCommandLineOutput(early);
    }
    korvalen::KorvalenApplication app(argc, argv);
    // Read again: the application object has taken its own options (-platform, -style...) out of argv.
    const korvalen::CommandLine line = korvalen::ParseCommandLine(QCoreApplication::arguments());
    if (line.action == korvalen::CommandLine::Action::Export) {
        return korvalen::ExportFromCommandLine(line);
    }
    if (line.action == korvalen::CommandLine::Action::Convert) {
        return korvalen::ConvertFromCommandLine(line);
    }
    if (line.action != korvalen::CommandLine::Action::Start) {
        return korvalen::PrintCommandLineOutput(line);
    }
    // The open tournament outlives both windows, which are its views; its team names are made
    // once for both.
    korvalen::Tournament tournament;
    korvalen::TeamNames names;
    korvalen::SaveQuestion question(tournament);
    korvalen::TForm1 form1(tournament, names, question);
    korvalen::TForm2 form2(tournament, names, question);
    korvalen::ConnectWindows(form1, form2);
    korvalen::StandingsWindow standings(tournament);
    korvalen::ScheduleWindow schedule(tournament);
    korvalen::ConnectSeasonWindows(form1, standings, schedule);
    korvalen::RecoveryKeeper recovery(tournament, korvalen::RecoveryKeeper::DefaultFolder());
    korvalen::OwnFileKeeper ownFile(tournament);
    QObject::connect(&recovery, &korvalen::RecoveryKeeper::WriteFailed, &form1,
                     &korvalen::TForm1::ShowNotice);
    QObject::connect(&recovery, &korvalen::RecoveryKeeper::ThreadFailed, &form1,
                     &korvalen::TForm1::ShowNotice);
    QObject::connect(&recovery, &korvalen::RecoveryKeeper::WriteRecovered, &form1,
                     [&form1] { form1.ShowNotice(QString()); });
    form1.show();
    korvalen::KorvalenApplication::RunGuarded([&] { recovery.Offer(&form1); });
    if (!line.tableFile.isEmpty()) {
        form1.OpenAtStartUp(line.tableFile);
    }
    return app.exec();
}
