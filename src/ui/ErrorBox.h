#pragma once
// The modal stop box that shows an error's message to the user.

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace korvalen {

class ErrorBox {
public:
    /// One box as it would have been shown.
    struct Record {
        QString text;
        QString caption;
    };

    /// The box's text for a Windows-1251 message: the message, plus "." when its last byte sorts
    /// after "." in the code page.
    static QString BoxText(const std::string& message);

    /// Shows the box modally (caption "Korvalen ", stop icon, one OK) and returns when it is closed.
    /// While recording, it only appends to Recorded().
    static void Show(QWidget* parent, const std::string& message);

    /// Test seam: boxes are recorded instead of shown.
    static void SetRecording(bool on);
    static std::vector<Record>& Recorded();
};

} // namespace korvalen
