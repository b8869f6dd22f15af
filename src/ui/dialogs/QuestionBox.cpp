/*
 * Puts a question to the user with Russian button texts and turns the button pressed into an
 * Answer, after first offering the question to the seam, whose answer keeps the box from being
 * built.
 */
#include "ui/dialogs/QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace korvalen {

QuestionBox::Answer QuestionBox::Ask(QWidget* parent, const QString& caption, const QString& text,
                                     Buttons buttons) {
    const bool withCancel = buttons == Buttons::YesNoCancel;
    // One value serves the seam as its default answer and the switch below as its fallback, and it
    // matches the escape button. With YesNo it is No, so the box never gives Cancel to a caller
    // that did not offer it.
    const Answer escape = withCancel ? Answer::Cancel : Answer::No;
    Answer answer = escape;
    if (TheSeam().Take(Record{caption, text, buttons}, escape, answer)) {
        return answer;
    }
    QMessageBox box(QMessageBox::Question, caption, text,
                    withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                               : QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    if (withCancel) {
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    }
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return escape;
    }
}

QuestionBox::Seam& QuestionBox::TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace korvalen
