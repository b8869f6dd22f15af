#pragma once
// The Yes/No/Cancel question asked before closing with unsaved games, with a seam for tests.

#include <QString>

class QWidget;

namespace korvalen {

class QuestionBox {
public:
    enum class Answer { Yes, No, Cancel };

    /// Asks modally; while an answer is queued it is taken instead and the text is recorded.
    static Answer Ask(QWidget* parent, const QString& caption, const QString& text);

    static void QueueAnswer(Answer answer);
    /// Test seam: with nothing queued, answer Cancel instead of blocking and count the miss.
    static void SetNeverShow(bool on);
    static int AskedCount();
    static QString LastText();
    static void ResetSeam();
};

} // namespace korvalen
