#include "ui/windows/ConnectWindows.h"

#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

namespace korvalen {

void ConnectWindows(TForm1& form1, TForm2& form2) {
    QObject::connect(&form1, &TForm1::TeamListRequested, &form2, &TForm2::ShowWindow);
    QObject::connect(&form1, &TForm1::Closed, &form2, &QWidget::hide);
}

} // namespace korvalen
