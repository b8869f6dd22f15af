#include "ui/dialogs/ErrorBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/dialogs/ApplicationTitle.h"
#include "ui/dialogs/Text.h"

namespace korvalen {

QString ErrorBox::BoxText(const std::string& message) {
    QString text = ToQString(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        text += QLatin1Char('.');
    }
    return text;
}

void ErrorBox::Show(QWidget* parent, const std::string& message) {
    Record record{BoxText(message), ApplicationTitle()};
    Closed closed;
    if (TheSeam().Take(record, Closed{}, closed)) {
        return;
    }
    QMessageBox box(QMessageBox::Critical, record.caption, record.text, QMessageBox::Ok, parent);
    // Qt's Russian would rename the one button; it reads "OK" as it always did.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

ErrorBox::Seam& ErrorBox::TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace korvalen
