#pragma once
// The questions asked before unsaved games would be lost, with the seam the window tests answer.

#include <QString>

#include "ui/dialogs/DialogSeam.h"

class QWidget;

namespace korvalen {

class QuestionBox {
public:
    enum class Answer { Yes, No, Cancel };
    /// "Да", "Нет" and "Отмена", or only "Да" and "Нет".
    enum class Buttons { YesNoCancel, YesNo };
    /// One question as it was asked.
    struct Record {
        QString caption;
        QString text;
        Buttons buttons;
    };
    using Seam = DialogSeam<Answer, Record>;

    /// Asks modally, unless the seam answers. Escape gives Cancel, or No when there is no Cancel.
    static Answer Ask(QWidget* parent, const QString& caption, const QString& text,
                      Buttons buttons = Buttons::YesNoCancel);

    /// Test seam: questions recorded, and answered Cancel (No without a Cancel) without being
    /// shown while SetNeverShow(true).
    static Seam& TheSeam();
};

} // namespace korvalen
