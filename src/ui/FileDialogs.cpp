/*
 * Runs a modal file dialog that remembers its last accepted name and filter for the next run.
 * Execute takes its result from a queued answer, from the never-show switch or from a real
 * QFileDialog, in that order. The queue, switch and counters sit in one static Seam shared by
 * every FileDialog, whichever object is executed.
 */
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace korvalen {

namespace {
struct Answer {
    std::optional<QString> path;
    QString filter; // empty: the filter the dialog would start with
};
struct Seam {
    std::deque<Answer> answers;
    bool neverShow = false;
    int unanswered = 0;
    QString lastObjectName;
    QString lastStartName;
};
Seam& TheSeam() {
    static Seam seam;
    return seam;
}
} // namespace

// The starting filter is the part before the first ";;": "A (*.a);;B (*.b)" gives "A (*.a)". It is
// cut from the member filter_, declared earlier and so already set, because the parameter has been
// moved from.
FileDialog::FileDialog(QString objectName, Mode mode, QString filter, QString initialName)
    : objectName_(std::move(objectName)), mode_(mode), filter_(std::move(filter)),
      lastName_(std::move(initialName)), selectedFilter_(filter_.section(QStringLiteral(";;"), 0, 0)) {}

std::optional<QString> FileDialog::Execute(QWidget* parent) {
    Seam& seam = TheSeam();
    // Recorded before lastName_ can change, so the seam reports the name this run started with,
    // not the one it chose.
    seam.lastObjectName = objectName_;
    seam.lastStartName = lastName_;
    std::optional<QString> chosen;
    QString filter = selectedFilter_;
    if (!seam.answers.empty()) {
        chosen = seam.answers.front().path;
        if (!seam.answers.front().filter.isEmpty()) {
            filter = seam.answers.front().filter;
        }
        seam.answers.pop_front();
    } else if (seam.neverShow) {
        ++seam.unanswered;
    } else {
        QFileDialog dialog(parent);
        dialog.setObjectName(objectName_);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAcceptMode(mode_ == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A typed name of a missing file is accepted; reading it then fails with its own message.
        dialog.setFileMode(QFileDialog::AnyFile);
        // Picking an existing file in save mode is accepted without a question from the dialog.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!filter_.isEmpty()) {
            dialog.setNameFilter(filter_);
            dialog.selectNameFilter(selectedFilter_);
        }
        if (!lastName_.isEmpty()) {
            const QFileInfo info(lastName_);
            // A bare file name has no directory to open, so only the name is preselected.
            if (info.isAbsolute()) {
                dialog.setDirectory(info.absolutePath());
            }
            dialog.selectFile(info.fileName());
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
            filter = dialog.selectedNameFilter();
        }
    }
    // Cancelling leaves both the name and the filter as they were for the next run.
    if (chosen) {
        lastName_ = *chosen;
        selectedFilter_ = filter;
    }
    return chosen;
}

// A nullopt answer plays a cancelled dialog.
void FileDialog::QueueAnswer(std::optional<QString> answer) {
    TheSeam().answers.push_back({std::move(answer), QString()});
}
void FileDialog::QueueAnswer(QString answer, QString selectedFilter) {
    TheSeam().answers.push_back({std::move(answer), std::move(selectedFilter)});
}
void FileDialog::SetNeverShow(bool on) {
    TheSeam().neverShow = on;
}
int FileDialog::UnansweredCount() {
    return TheSeam().unanswered;
}
QString FileDialog::LastAskedObjectName() {
    return TheSeam().lastObjectName;
}
QString FileDialog::LastAskedStartName() {
    return TheSeam().lastStartName;
}
// Drops queued answers and counters but keeps the never-show switch, so a reset cannot make the
// next Execute block on a real dialog.
void FileDialog::ResetSeam() {
    const bool neverShow = TheSeam().neverShow;
    TheSeam() = Seam{};
    TheSeam().neverShow = neverShow;
}

std::string FileSystemName(const QString& path) {
    return path.toStdString();
}

QString FromFileSystemName(const std::string& name) {
    return QString::fromStdString(name);
}

} // namespace korvalen
