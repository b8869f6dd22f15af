#pragma once
// How the two views of one tournament reach each other: only through these connections.

namespace korvalen {

class TForm1;
class TForm2;
class StandingsWindow;
class ScheduleWindow;

/// The team list window is shown when the main window asks for it and hidden when it closes.
void ConnectWindows(TForm1& form1, TForm2& form2);

/// The standings and schedule windows are shown from the main window's menu and close with it; a
/// fixture chosen in the schedule prepares the main window's game entry.
void ConnectSeasonWindows(TForm1& form1, StandingsWindow& standings, ScheduleWindow& schedule);

} // namespace korvalen
