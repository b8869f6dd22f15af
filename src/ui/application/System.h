#pragma once
// What differs between the systems the windows run on. Each system has its own source file
// (SystemPosix.cpp, SystemWindows.cpp), chosen by the build.

#include <QString>
#include <QStringList>

namespace korvalen {

enum class ConsoleStream { Output, Error };

/// The program's arguments as the user typed them, its name first, readable before there is an
/// application object. On Windows they come from the wide command line, so that a name in any
/// alphabet survives whatever the system's ANSI code page.
QStringList SystemArguments(int argc, char** argv);

/// Writes `text` to standard output or standard error: on Windows, where a GUI program has no
/// console of its own, to the console of the program that started it, or as UTF-8 to the file or
/// pipe it is redirected to; elsewhere in the locale's encoding. Without either nothing is written.
void WriteToConsole(ConsoleStream stream, const QString& text);

/// The Qt platform plug-in an export without windows runs on: it needs no display, yet measures
/// and embeds the system's real fonts.
QByteArray HeadlessPlatform();

/// The user's folder for what the program keeps between runs that is neither a setting nor a
/// document (the recovery copy), as an absolute path with '/' separators.
QString StateFolder();

/// The folder Qt's own Russian texts are loaded from.
QString QtTranslationsFolder();

} // namespace korvalen
