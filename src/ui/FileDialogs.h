#pragma once
// The program's file dialogs (SD, OD1, OD and the team list's save dialog): modal, each starting
// with the name last chosen in it, with a seam that lets tests answer them.

#include <QString>

#include <optional>
#include <string>

#include "ui/DialogSeam.h"

class QWidget;

namespace korvalen {

class FileDialog {
public:
    enum class Mode { Open, Save };
    /// One dialog as it was asked for.
    struct Record {
        QString objectName;
        QString startName;
    };
    /// The chosen full path, or nullopt for a cancel.
    using Seam = DialogSeam<std::optional<QString>, Record>;

    /// `filter` empty means no filter; `initialName` is the name shown the first time.
    FileDialog(QString objectName, Mode mode, QString filter, QString initialName = {});

    /// Runs the dialog modally. Returns the full path of the chosen file, or nullopt when cancelled.
    std::optional<QString> Execute(QWidget* parent);

    const QString& ObjectName() const { return objectName_; }
    /// The name the dialog will start with next time.
    const QString& StartName() const { return lastName_; }

    /// Test seam: dialogs recorded, and cancelled without being shown while SetNeverShow(true).
    static Seam& TheSeam();

private:
    QString objectName_;
    Mode mode_;
    QString filter_;
    QString lastName_;
};

/// A path chosen in a dialog, spelled as the file system stores it.
std::string FileSystemName(const QString& path);

} // namespace korvalen
