#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace korvalen {

namespace {
struct Seam {
    std::deque<std::optional<QString>> answers;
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

FileDialog::FileDialog(QString objectName, Mode mode, QString filter, QString initialName)
    : objectName_(std::move(objectName)), mode_(mode), filter_(std::move(filter)),
      lastName_(std::move(initialName)) {}

std::optional<QString> FileDialog::Execute(QWidget* parent) {
    Seam& seam = TheSeam();
    seam.lastObjectName = objectName_;
    seam.lastStartName = lastName_;
    std::optional<QString> chosen;
    if (!seam.answers.empty()) {
        chosen = seam.answers.front();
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
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!filter_.isEmpty()) {
            dialog.setNameFilter(filter_);
        }
        if (!lastName_.isEmpty()) {
            const QFileInfo info(lastName_);
            if (info.isAbsolute()) {
                dialog.setDirectory(info.absolutePath());
            }
            dialog.selectFile(info.fileName());
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
        }
    }
    if (chosen) {
        lastName_ = *chosen;
    }
    return chosen;
}

void FileDialog::QueueAnswer(std::optional<QString> answer) {
    TheSeam().answers.push_back(std::move(answer));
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
