#pragma once
// How the two views of one tournament reach each other: only through these connections.

namespace korvalen {

class TForm1;
class TForm2;

/// The team list window is shown when the main window asks for it and hidden when it closes.
void ConnectWindows(TForm1& form1, TForm2& form2);

} // namespace korvalen
