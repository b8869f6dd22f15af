/*
 * Supplies arguments, console output, platform name and folders from the C library, the
 * environment and Qt's paths.
 */
#include "ui/application/System.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <cstdio>

namespace korvalen {

QStringList SystemArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    return arguments;
}

void WriteToConsole(ConsoleStream stream, const QString& text) {
    std::FILE* file = stream == ConsoleStream::Output ? stdout : stderr;
    std::fputs(text.toLocal8Bit().constData(), file);
    // Flushed at once, so that redirected text does not wait in the buffer.
    std::fflush(file);
}

QByteArray HeadlessPlatform() {
    return QByteArrayLiteral("offscreen");
}

QString StateFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules have a relative path ignored, so it counts as unset: home /home/u then gives
    // /home/u/.local/state/korvalen.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/korvalen");
}

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace korvalen
