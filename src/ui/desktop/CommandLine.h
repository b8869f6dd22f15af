#pragma once
// The program's command line: a table file to open at start-up, an export of its tables without
// windows, --help and --version.

#include <QString>
#include <QStringList>

#include "export/TableExport.h"

namespace korvalen {

/// What the command line asks for.
struct CommandLine {
    enum class Action {
        Start,        // show the windows, and open tableFile when there is one
        PrintAndExit, // print `output` to standard output and end with status 0
        Fail,         // print `output` to standard error and end with status 2
        Export,       // write the tables of tableFile to exportFile, with no window and no display
        Convert,      // write tableFile (either format) as convertFile, in the format its name gives
    };
    Action action = Action::Start;
    /// The table file to open, as an absolute path; empty for none.
    QString tableFile;
    QString output;
    /// Export only: the file to write, as an absolute path, its format and the tables it holds.
    QString exportFile;
    ExportFormat exportFormat = ExportFormat::Csv;
    ExportTables exportTables = ExportTables::Final;
    /// Convert only: the file to write, as an absolute path; whether the rule's reading of a table
    /// file is accepted where the table cannot tell (--rule).
    QString convertFile;
    bool acceptRule = false;
    /// Fail only: every unknown option is one the application object takes for itself, so the
    /// arguments are to be read again once it has taken them.
    bool qtOptionsLeft = false;
};

/// Reads `arguments` (the program's name first). Needs no application object, so that --help and
/// --version answer on a machine without a display. A relative file name is taken from the current
/// folder.
CommandLine ParseCommandLine(const QStringList& arguments);

/// Prints what `line` says for the terminal (the console that started the program) and returns the exit status; nothing for Start and
/// Export.
int PrintCommandLineOutput(const CommandLine& line);

/// From now on Qt's debug messages and warnings (such as a missing runtime folder) are dropped, so
/// that standard error carries the program's own message; critical messages still pass.
void DropQtWarnings();

} // namespace korvalen
