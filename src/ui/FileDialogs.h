#pragma once
// The program's file dialogs (SD, OD1, OD and the team list's save dialog): modal, each starting
// with the name last chosen in it, with a seam that lets tests answer them.

#include <QString>

#include <deque>
#include <optional>
#include <string>

class QWidget;

namespace korvalen {

class FileDialog {
public:
    enum class Mode { Open, Save };

    /// `filter` empty means no filter, several filters are separated by ";;"; `initialName` is the
    /// name shown the first time.
    FileDialog(QString objectName, Mode mode, QString filter, QString initialName = {});

    /// Runs the dialog modally. Returns the full path of the chosen file, or nullopt when cancelled.
    std::optional<QString> Execute(QWidget* parent);

    const QString& ObjectName() const { return objectName_; }
    /// The name the dialog will start with next time.
    const QString& StartName() const { return lastName_; }
    /// The filter chosen when the dialog was last accepted (the first one before that); the next
    /// run starts with it.
    const QString& SelectedFilter() const { return selectedFilter_; }

    /// Test seam: while answers are queued, Execute takes the next one instead of showing a dialog.
    static void QueueAnswer(std::optional<QString> answer);
    /// As QueueAnswer, with the filter the user chose along with the name.
    static void QueueAnswer(QString answer, QString selectedFilter);
    /// Test seam: with no answer queued, Execute cancels instead of blocking and counts the miss.
    static void SetNeverShow(bool on);
    static int UnansweredCount();
    /// The object name and start name of the dialog last executed.
    static QString LastAskedObjectName();
    static QString LastAskedStartName();
    static void ResetSeam();

private:
    QString objectName_;
    Mode mode_;
    QString filter_;
    QString lastName_;
    QString selectedFilter_;
};

/// A path chosen in a dialog, spelled as the core takes file names: UTF-8 on every system (the
/// local 8-bit encoding would be the ANSI code page on Windows).
std::string FileSystemName(const QString& path);

/// The path that FileSystemName spelled as `name`.
QString FromFileSystemName(const std::string& name);

} // namespace korvalen
