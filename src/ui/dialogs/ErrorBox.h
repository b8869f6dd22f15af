#pragma once
// The modal stop box that shows an error's message to the user.

#include <QString>

#include <string>

#include "ui/dialogs/DialogSeam.h"

class QWidget;

namespace korvalen {

class ErrorBox {
public:
    /// One box as it was asked for.
    struct Record {
        QString text;
        QString caption;
    };
    /// The box's one answer: it was closed with OK.
    struct Closed {};
    using Seam = DialogSeam<Closed, Record>;

    /// The box's text for a Windows-1251 message: the message, plus "." when its last byte sorts
    /// after "." in the code page.
    static QString BoxText(const std::string& message);

    /// Shows the box modally (caption "Korvalen ", stop icon, one OK) and returns when it is closed,
    /// unless the seam answers it.
    static void Show(QWidget* parent, const std::string& message);

    /// Test seam: boxes recorded, and closed without being shown while SetNeverShow(true).
    static Seam& TheSeam();
};

} // namespace korvalen
