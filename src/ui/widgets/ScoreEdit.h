#pragma once
// The score edit ME1: two digit places, the fixed ":", two digit places; places 2 and 4 required.

#include <QLineEdit>
#include <QPointer>

#include <string>

namespace korvalen {

class ScoreEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ScoreEdit(QWidget* parent = nullptr);

    /// The score text: five places, each blank place as a space, ":" at place 3 (Windows-1251).
    std::string ScoreText() const;
    /// The same as a QString, for tests and display.
    QString ScoreQText() const;

    /// Whether the user changed the text since the edit last received the focus.
    bool IsChanged() const { return changed_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Blanks every digit place that holds anything but an ASCII digit.
    void DropForeignDigits();
    /// Index of the first blank required place (1 or 3), or -1.
    int FirstBlankRequiredPlace() const;
    /// Takes the focus back after a refusal and puts the cursor on `place`.
    void ReturnTo(int place);

    QString focusText_; // the text when the edit last received the focus, restored by Escape
    bool changed_ = false;
    bool refocusing_ = false;
    QPointer<QObject> pressEater_; // swallows the click that tried to leave a refused score
};

} // namespace korvalen
