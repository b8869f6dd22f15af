#include "ui/dialogs/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace korvalen {

namespace {
constexpr int CloseDelayMs = 500;

// The system's old dialogs moved the working folder to the file chosen, so every dialog after
// one started where the user had just been; Qt's leave it alone, and a program started from the
// Start menu would offer its own installation folder to every dialog.
QString& SharedFolder() {
    static QString folder;
    return folder;
}
} // namespace

FileDialog::FileDialog(QString objectName, Mode mode, QString filter, QString initialName)
    : objectName_(std::move(objectName)), mode_(mode), filter_(std::move(filter)),
      lastName_(std::move(initialName)), selectedFilter_(filter_.section(QStringLiteral(";;"), 0, 0)) {}

FileDialog::~FileDialog() {
    delete closed_;
}

std::optional<QString> FileDialog::Execute(QWidget* parent) {
    std::optional<QString> chosen;
    QString filter = selectedFilter_;
    Choice answer;
    if (TheSeam().Take(Record{objectName_, lastName_}, Choice{}, answer)) {
        chosen = std::move(answer.path);
        if (!answer.filter.isEmpty()) {
            filter = answer.filter;
        }
    } else {
        // Taking a file dialog down (its widgets, its file system model and its thread, its settings
        // written out) costs the window several milliseconds, which would come between the key
        // that accepts a table and the table shown. So the dialog is taken down a little later,
        // once the command it was run for has done and drawn what it shows.
        delete closed_;
        auto* made = new QFileDialog(parent);
        closed_ = made;
        QFileDialog& dialog = *made;
        dialog.setObjectName(objectName_);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAcceptMode(mode_ == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A typed name of a missing file is accepted; reading it then fails with its own message.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!filter_.isEmpty()) {
            dialog.setNameFilter(filter_);
            dialog.selectNameFilter(selectedFilter_);
        }
        const QFileInfo info(lastName_);
        if (info.isAbsolute()) {
            dialog.setDirectory(info.absolutePath());
        } else if (!SharedFolder().isEmpty()) {
            dialog.setDirectory(SharedFolder());
        }
        if (!lastName_.isEmpty()) {
            dialog.selectFile(info.fileName());
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
            filter = dialog.selectedNameFilter();
        }
        QTimer::singleShot(CloseDelayMs, made, &QObject::deleteLater);
        // A name accepted while the list of matching names still showed closes that list after
        // the dialog: the activation the list hands back goes to the hidden dialog, and the window
        // is left inactive, Enter lost on it. The window takes it back.
        if (parent) {
            QTimer::singleShot(0, parent->window(), [window = parent->window()] {
                if (!window->isVisible() || window->isActiveWindow()) {
                    return;
                }
                window->activateWindow();
                // The window manager may hold the window active all along and so tell nothing.
                const QWidget* active = QApplication::activeWindow();
                if (!active || !active->isVisible()) {
                    QApplication::setActiveWindow(window);
                }
            });
        }
    }
    if (chosen) {
        lastName_ = *chosen;
        selectedFilter_ = filter;
        UseFolderOf(*chosen);
    }
    return chosen;
}

void FileDialog::UseFolderOf(const QString& path) {
    if (!path.isEmpty()) {
        SharedFolder() = QFileInfo(path).absolutePath();
    }
}

FileDialog::Seam& FileDialog::TheSeam() {
    static Seam seam;
    return seam;
}

std::string FileSystemName(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

QString FromFileSystemName(const std::string& name) {
    return QDir::fromNativeSeparators(QString::fromStdString(name));
}

} // namespace korvalen
