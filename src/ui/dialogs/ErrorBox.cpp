#include "ui/dialogs/ErrorBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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
    // The title bar cuts a caption longer than the box less its icon and buttons, in a bold face;
    // the box of a short message showed "Kor…len". The box takes its width from its layout, so a
    // row as wide as the whole caption keeps it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        constexpr int TitleBarButtons = 140;
        const int width = QFontMetrics(titleFont).horizontalAdvance(record.caption) + TitleBarButtons;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

ErrorBox::Seam& ErrorBox::TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace korvalen
