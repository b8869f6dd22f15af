/*
 * Wires the windows together by signals and slots, so that the main window asks without calling
 * the others itself. Qt drops a connection when its sender or receiver is destroyed, so nothing
 * here is undone by hand.
 */
#include "ui/windows/ConnectWindows.h"

#include "ui/application/KorvalenApplication.h"
#include "ui/windows/ScheduleWindow.h"
#include "ui/windows/StandingsWindow.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

namespace korvalen {

void ConnectWindows(TForm1& form1, TForm2& form2) {
    QObject::connect(&form1, &TForm1::TeamListRequested, &form2, &TForm2::ShowWindow);
    QObject::connect(&form1, &TForm1::Closed, &form2, &QWidget::hide);
}

void ConnectSeasonWindows(TForm1& form1, StandingsWindow& standings, ScheduleWindow& schedule) {
    QObject::connect(&form1, &TForm1::StandingsRequested, &standings, &StandingsWindow::ShowWindow);
    QObject::connect(&form1, &TForm1::ScheduleRequested, &schedule, &ScheduleWindow::ShowWindow);
    // `schedule` is also the context object: the connection ends with it, so the lambda's captured
    // reference is not used after the window has gone.
    QObject::connect(&form1, &TForm1::MakeScheduleRequested, &schedule,
                     KorvalenApplication::Guarded([&schedule] { schedule.MakeScheduleClick(); }));
    QObject::connect(&schedule, &ScheduleWindow::GameChosen, &form1, &TForm1::PrepareGame);
    QObject::connect(&form1, &TForm1::Closed, &standings, &QWidget::hide);
    QObject::connect(&form1, &TForm1::Closed, &schedule, &QWidget::hide);
}

} // namespace korvalen
