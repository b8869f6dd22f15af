// Start-up: the application object, the main window Form1, then the hidden team list window Form2.

#include "tables/Tournament.h"
#include "ui/ConnectWindows.h"
#include "ui/KorvalenApplication.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
    korvalen::KorvalenApplication app(argc, argv);
    // The open tournament outlives both windows, which are its views.
    korvalen::Tournament tournament;
    korvalen::TForm1 form1(tournament);
    korvalen::TForm2 form2(tournament);
    korvalen::ConnectWindows(form1, form2);
    form1.show();
    return app.exec();
}
