#pragma once
// The program itself run as a script runs it, for the tests of its command line.

#include <QString>
#include <QStringList>

namespace korvalen::testing {

struct ProgramRun {
    int exitCode = -1; // -1 when it did not end by itself within a minute
    QString standardError;
};

/// Runs the built program in `folder` with `arguments` and no display of any kind.
ProgramRun RunProgram(const QString& folder, const QStringList& arguments);

} // namespace korvalen::testing
