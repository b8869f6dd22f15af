/*
 * Starts the built program as a child process, waits for it to end, and hands back its exit code
 * and error output.
 */
#include "support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace korvalen::testing {

ProgramRun RunProgram(const QString& folder, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(KORVALEN_PROGRAM), arguments);
    // A failed start, a crash and a timeout all return the struct's defaults, exit code -1 with
    // empty text.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace korvalen::testing
