/*
 * Asks a Yes/No/Cancel question and returns the answer. Ask first counts the question and stores
 * its text, then takes a queued answer if there is one, and otherwise cancels or shows a real box
 * depending on the never-show switch. All of this state is one static Seam.
 */
#include "ui/QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace korvalen {

namespace {
struct Seam {
    std::deque<QuestionBox::Answer> answers;
    bool neverShow = false;
    int asked = 0;
    QString lastText;
};
Seam& TheSeam() {
    static Seam seam;
    return seam;
}
} // namespace

QuestionBox::Answer QuestionBox::Ask(QWidget* parent, const QString& caption, const QString& text) {
    Seam& seam = TheSeam();
    ++seam.asked;
    seam.lastText = text;
    if (!seam.answers.empty()) {
        const Answer answer = seam.answers.front();
        seam.answers.pop_front();
        return answer;
    }
    // Checked after the queue, so queued answers still count while boxes are suppressed.
    if (seam.neverShow) {
        return Answer::Cancel;
    }
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    // Enter answers Yes by default, while Escape or closing the box gives Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QuestionBox::QueueAnswer(Answer answer) {
    TheSeam().answers.push_back(answer);
}
void QuestionBox::SetNeverShow(bool on) {
    TheSeam().neverShow = on;
}
int QuestionBox::AskedCount() {
    return TheSeam().asked;
}
QString QuestionBox::LastText() {
    return TheSeam().lastText;
}
// The never-show switch survives the reset; answers, count and last text do not.
void QuestionBox::ResetSeam() {
    const bool neverShow = TheSeam().neverShow;
    TheSeam() = Seam{};
    TheSeam().neverShow = neverShow;
}

} // namespace korvalen
