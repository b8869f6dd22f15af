#pragma once
// Exporting and printing the open tournament's tables, from the menu and from the command line.
// Both only read the tournament: its store, grids, file and modification state stay as they were.

#include <QDate>
#include <QString>

#include <string>

#include "document/Tournament.h"
#include "export/TableExport.h"
#include "files/FileIo.h"

class QWidget;

namespace korvalen {

class FileDialog;
class WorkerProgress;
struct CommandLine;

/// The tables `which` of `tournament` with the current file's name and `date`, for an export or
/// a print. The document points into the tournament, which must outlive it. The standings table
/// and the schedule are made for the document; they throw as FillStandingsTable and WriteFixtures
/// do (a table whose points are no number, a schedule too long for a file).
ExportDocument DocumentOf(const Tournament& tournament, ExportTables which,
                          QDate date = QDate::currentDate());

/// Writes `document` to `path` in `format` through the atomic save, so that on failure the old file
/// is intact and IoError says why. CSV holds one table: the final one when the document has it.
/// `writer` puts the bytes into the file (tests pass one that fails part way). With `progress`, the
/// work reports there, stops when it is cancelled, and writes only after Confirm.
void WriteExport(const std::string& path, ExportFormat format, const ExportDocument& document,
                 const FileWriter& writer = SystemFileWriter(), WorkerProgress* progress = nullptr);

/// The filters of the export dialog, one per format, in the order of ExportFormat.
QString ExportFilters();

/// The export dialog, starting with the name and filter last chosen in it.
FileDialog& ExportDialog();

/// Table > "Экспорт…": asks for a file with the export dialog, whose chosen filter gives the format
/// (CSV of the final table, HTML or PDF of both tables) and whose extension is added when the name
/// lacks it, then writes the export of the tables as they are at this moment on a worker thread,
/// with the progress dialog "Экспорт…"; the window goes on meanwhile. A cancelled dialog or a
/// cancelled export writes nothing. The open table file or team list (also under another name,
/// through a link) is refused as the export's file.
void ExportFromWindow(QWidget* parent, const Tournament& tournament);

/// Table > "Печать…": both tables in the print preview, which prints through the print dialog on a
/// worker thread, with the progress dialog "Печать…"; its choice «Печатать:» shows the standings
/// table or the schedule in their place («Турнирная таблица», «Расписание»), made when chosen. The
/// standings window and the schedule window print their own table (`which`) the same way.
void PrintFromWindow(QWidget* parent, const Tournament& tournament, ExportTables which = ExportTables::Both);

/// `korvalen --export`: opens the table file of `line` as Table > "Открыть" does, shows the standings
/// as their button does and writes the export. Returns 0; on failure prints the error box's text to
/// standard error, writes nothing and returns 1, the table file as the export's file included
/// (through symbolic and hard links alike), and a table file that a killed save left cut. Needs a
/// QGuiApplication (fonts for PDF) but no display.
int ExportFromCommandLine(const CommandLine& line);
/// korvalen --convert OUT IN: IN (either format) written as OUT in the format OUT's extension names,
/// with no window. A table file that cannot tell how its games went is refused with the places
/// listed unless --rule accepts the rule's reading. Returns the exit status; messages go to
/// standard error.
int ConvertFromCommandLine(const CommandLine& line);

} // namespace korvalen
