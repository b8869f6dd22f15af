#pragma once
// The program's command line: a table file to open at start-up, --help and --version.

#include <QString>
#include <QStringList>

namespace korvalen {

class TForm1;

/// What the command line asks for.
struct CommandLine {
    enum class Action {
        Start,        // show the windows, and open tableFile when there is one
        PrintAndExit, // print `output` to standard output and end with status 0
        Fail,         // print `output` to standard error and end with status 2
    };
    Action action = Action::Start;
    /// The table file to open, as an absolute path; empty for none.
    QString tableFile;
    QString output;
    /// Fail only: every unknown option is one the application object takes for itself, so the
    /// arguments are to be read again once it has taken them.
    bool qtOptionsLeft = false;
};

/// Reads `arguments` (the program's name first). Needs no application object, so that --help and
/// --version answer on a machine without a display. A relative file name is taken from the current
/// folder.
CommandLine ParseCommandLine(const QStringList& arguments);

/// The arguments of main(), decoded as the file system spells names.
QStringList ArgumentList(int argc, char** argv);

/// Prints what `line` says for the terminal and returns the exit status; nothing for Start.
int PrintCommandLineOutput(const CommandLine& line);

/// Once the event loop runs, opens `path` in `form` as Table > "Открыть" does after its dialog was
/// accepted; a failure is reported in the error box and the window stays.
void OpenAtStartUp(TForm1& form, const QString& path);

} // namespace korvalen
