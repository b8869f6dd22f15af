#pragma once
// The program's file dialogs (SD, OD1, OD and the team list's save dialog): modal, each starting
// with the name last chosen in it, with a seam that lets tests answer them.

#include <QPointer>
#include <QString>

#include <optional>
#include <string>

#include "ui/dialogs/DialogSeam.h"

class QFileDialog;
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
    /// What the user chose: a full path, or nullopt for a cancel, and the filter chosen with it
    /// (empty: the one the dialog starts with).
    struct Choice {
        Choice(std::optional<QString> path = std::nullopt, QString filter = {})
            : path(std::move(path)), filter(std::move(filter)) {}
        std::optional<QString> path;
        QString filter;
    };
    using Seam = DialogSeam<Choice, Record>;

    /// `filter` empty means no filter, several filters are separated by ";;"; `initialName` is the
    /// name shown the first time.
    FileDialog(QString objectName, Mode mode, QString filter, QString initialName = {});
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    /// Runs the dialog modally. Returns the full path of the chosen file, or nullopt when cancelled.
    std::optional<QString> Execute(QWidget* parent);

    const QString& ObjectName() const { return objectName_; }
    /// The name the dialog will start with next time.
    const QString& StartName() const { return lastName_; }
    /// The filter chosen when the dialog was last accepted (the first one before that); the next
    /// run starts with it.
    const QString& SelectedFilter() const { return selectedFilter_; }

    /// The next run starts with `path`: the name the user typed, where the system's dialog gave
    /// back another.
    void RememberName(const QString& path) { lastName_ = path; }

    /// Test seam: dialogs recorded, and cancelled without being shown while SetNeverShow(true).
    static Seam& TheSeam();

    /// A dialog whose start name names no folder starts in the folder of `path`, the file last
    /// chosen in any of the program's dialogs or last opened or saved without one; before any, in
    /// the working folder. An empty `path` changes nothing.
    static void UseFolderOf(const QString& path);

private:
    QString objectName_;
    Mode mode_;
    QString filter_;
    QString lastName_;
    QString selectedFilter_;
    QPointer<QFileDialog> closed_; // the dialog last run, until it is taken down
};

/// A path chosen in a dialog, spelled as the core takes file names: UTF-8 on every system (the
/// local 8-bit encoding would be the ANSI code page on Windows), with the system's separators, as
/// the core's messages show the name.
std::string FileSystemName(const QString& path);

/// The path that FileSystemName spelled as `name`.
QString FromFileSystemName(const std::string& name);

} // namespace korvalen
