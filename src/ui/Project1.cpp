// Start-up: the application object, the main window Form1, then the hidden team list window Form2.

#include "ui/KorvalenApplication.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
    korvalen::KorvalenApplication app(argc, argv);
    korvalen::TForm1 form1;
    korvalen::TForm2 form2(form1);
    form1.AttachForm2(&form2);
    form1.show();
    return app.exec();
}
