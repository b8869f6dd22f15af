/*
 * Turns an error message into box text and passes it to a critical message box that blocks until
 * closed. While the file's `recording` flag is on, the text and caption go to a static list
 * instead.
 */
#include "ui/ErrorBox.h"

#include <QMessageBox>

#include "ui/ApplicationTitle.h"
#include "ui/Text.h"

namespace korvalen {

namespace {
bool recording = false;
}

QString ErrorBox::BoxText(const std::string& message) {
    QString text = ToQString(message);
    // Compared as unsigned bytes, so Cyrillic letters (0x80 and up) count as after "."; "abc"
    // becomes "abc.", while "abc!" stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        text += QLatin1Char('.');
    }
    return text;
}

void ErrorBox::Show(QWidget* parent, const std::string& message) {
    Record record{BoxText(message), ApplicationTitle()};
    if (recording) {
        Recorded().push_back(std::move(record));
        return;
    }
    QMessageBox box(QMessageBox::Critical, record.caption, record.text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ErrorBox::SetRecording(bool on) {
    recording = on;
}

std::vector<ErrorBox::Record>& ErrorBox::Recorded() {
    static std::vector<Record> records;
    return records;
}

} // namespace korvalen
