/*
 * Exports a tournament's tables as CSV, HTML or PDF, converts table files and opens the print
 * preview. Window and command line share two steps: DocumentOf gathers the tables, then
 * WriteExport formats them in memory and writes the file. The window runs the second step on a
 * worker thread over a snapshot, while the command line runs both directly and turns failures into
 * text and exit code 1. Either way, an export onto the tournament's own file is refused before the
 * tables are gathered.
 */
#include "ui/export/ExportCommands.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "files/PathChecks.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/application/System.h"
#include "season/SeasonTables.h"
#include "ui/desktop/CommandLine.h"
#include "ui/dialogs/ErrorBox.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/Text.h"
#include "ui/export/BackgroundWork.h"
#include "ui/export/ExportSnapshot.h"
#include "ui/export/PrintPreview.h"
#include "ui/export/TablePrinter.h"

namespace korvalen {

namespace {

// One filter per format, in the order of ExportFormat; each names the one extension it adds.
struct FilterEntry {
    ExportFormat format;
    const char* filter;
    // Holds its dot, because it is compared with the end of the chosen path and appended as it
    // stands.
    const char* extension;
    ExportTables tables;
};
// The filter text is also the key by which EntryOfFilter finds its entry again, so no two may be
// equal: three entries share ".csv", and only their texts tell which tables to write.
constexpr FilterEntry Filters[] = {
    {ExportFormat::Csv, "Итоговая таблица CSV (*.csv)", ".csv", ExportTables::Final},
    {ExportFormat::Html, "Веб-страница HTML (*.html)", ".html", ExportTables::Both},
    {ExportFormat::Pdf, "Документ PDF (*.pdf)", ".pdf", ExportTables::Both},
    {ExportFormat::Csv, "Турнирная таблица CSV (*.csv)", ".csv", ExportTables::Standings},
    {ExportFormat::Html, "Турнирная таблица HTML (*.html)", ".html", ExportTables::Standings},
    {ExportFormat::Pdf, "Турнирная таблица PDF (*.pdf)", ".pdf", ExportTables::Standings},
    {ExportFormat::Csv, "Расписание CSV (*.csv)", ".csv", ExportTables::Schedule},
    {ExportFormat::Html, "Расписание HTML (*.html)", ".html", ExportTables::Schedule},
    {ExportFormat::Pdf, "Расписание PDF (*.pdf)", ".pdf", ExportTables::Schedule},
};

// An export written over the file the tables come from would replace the tournament, or the team
// list, by the export: refused, through whatever links lead there.
void RefuseExportOnto(const std::string& exportPath, const std::string& openFile, FileKind kind) {
    if (!IsSameFile(exportPath, openFile)) {
        return;
    }
    const std::string what = kind == FileKind::TeamList ? Win1251("список команд") : Win1251("файл таблицы");
    throw AppError(Win1251("Экспорт в \"") + FileNameForMessage(exportPath) +
                   Win1251("\" не сделан: это тот же файл, что и ") + what + " \"" +
                   FileNameForMessage(openFile) + Win1251("\", и экспорт заменил бы его"));
}

// A text that matches no entry, an empty one included, gives the first entry, so the order of
// Filters also decides this default.
const FilterEntry& EntryOfFilter(const QString& filter) {
    for (const FilterEntry& entry : Filters) {
        if (filter == QString::fromUtf8(entry.filter)) {
            return entry;
        }
    }
    return Filters[0];
}

} // namespace

// The cross and final tables are pointers to the tournament's own grids, while a standings or
// schedule grid belongs to the document. The tournament must therefore outlive the document and
// stay unchanged while it is read. Both means the cross and final tables only.
ExportDocument DocumentOf(const Tournament& tournament, ExportTables which, QDate date) {
    ExportDocument document;
    if (which == ExportTables::Cross || which == ExportTables::Both) {
        document.crossTable = &tournament.SG();
    }
    if (which == ExportTables::Final || which == ExportTables::Both) {
        document.finalTable = &tournament.SG2();
    }
    if (which == ExportTables::Standings) {
        auto grid = std::make_shared<StringGrid>();
        tournament.FillStandingsTable(*grid);
        document.ownTable = std::move(grid);
        document.ownTitle = "Турнирная таблица";
        if (!tournament.GamesExact()) {
            // The document's texts are UTF-8 and the core's are Windows-1251, so the footnote is
            // converted while the literals here are not.
            document.ownNote = Cp1251ToUtf8(StandingsFootnote());
        }
    }
    if (which == ExportTables::Schedule) {
        const GamesToPlay games = tournament.GamesStillToPlay();
        const bool schedule = games.fixtures.GetKind() == Fixtures::Kind::Schedule;
        auto grid = std::make_shared<StringGrid>();
        // A schedule with its results; without one, the games still to play.
        WriteFixtures(*grid, games.fixtures, games.played, games.results, games.names, !schedule);
        document.ownTable = std::move(grid);
        document.ownTitle = schedule ? "Расписание" : "Игры, которые осталось сыграть";
        // The note is for a schedule with results read from the histories; before the first game
        // is played there is no double entry to explain.
        if (schedule && games.readFromHistories && !games.played.Played().empty()) {
            document.ownNote = "Сыгранные игры прочитаны из историй команд файла таблицы: игра на нейтральном "
                               "поле в них записана дважды.";
        }
    }
    // Only the last part of the path goes into the document, and a tournament without a file
    // leaves the name unset.
    if (!tournament.FileName().empty()) {
        document.fileName =
            QFileInfo(FromFileSystemName(tournament.FileName())).fileName().toStdString();
    }
    document.date = date.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    return document;
}

// The whole export is in memory before the target is touched, so a failure or cancel while
// formatting leaves an existing file as it was. A null `progress` means no reports and no
// cancelling.
void WriteExport(const std::string& path, ExportFormat format, const ExportDocument& document,
                 const FileWriter& writer, WorkerProgress* progress) {
    // The file is made in the first 95 hundredths of the scale; the pages of a PDF tell how far.
    constexpr std::uint64_t Made = Progress::Scale * 95 / 100;
    std::string bytes;
    switch (format) {
    case ExportFormat::Csv:
        // A CSV holds a single table: the document's own one, else the final one, else the cross
        // table, so one of the three must be set.
        bytes = document.ownTable ? FormatCsv(*document.ownTable, document.ownNote)
                                  : FormatCsv(document.finalTable ? *document.finalTable : *document.crossTable);
        break;
    case ExportFormat::Html:
        bytes = FormatHtml(document);
        break;
    case ExportFormat::Pdf: {
        PdfControl control;
        if (progress) {
            control.onPage = [progress](int painted, int total) {
                // Multiplying first keeps the integer division from giving 0: page 3 of 10 reports
                // three tenths of Made, where 3 / 10 alone would be 0. Check then throws out
                // through FormatPdf, so a cancel ends the work at the next page.
                progress->Report(Made * static_cast<std::uint64_t>(painted) /
                                 static_cast<std::uint64_t>(std::max(total, 1)));
                progress->Check();
            };
        }
        bytes = FormatPdf(document, nullptr, &control);
        break;
    }
    }
    if (progress) {
        progress->Report(Made);
        // For CSV and HTML this is the one place where a cancel takes effect. Confirm waits for
        // the window's thread to answer, so it must run on another thread; past it, a cancel no
        // longer stops the write.
        progress->Confirm();
    }
    WriteFileAtomically(path, bytes, writer);
    if (progress) {
        progress->Report(Progress::Scale);
    }
}

QString ExportFilters() {
    QStringList filters;
    for (const FilterEntry& entry : Filters) {
        filters << QString::fromUtf8(entry.filter);
    }
    return filters.join(QStringLiteral(";;"));
}

FileDialog& ExportDialog() {
    // Made at the first call and kept, so the next export starts with the name and filter last
    // chosen.
    static FileDialog dialog(QStringLiteral("ExportDialog"), FileDialog::Mode::Save, ExportFilters());
    return dialog;
}

void ExportFromWindow(QWidget* parent, const Tournament& tournament) {
    FileDialog& dialog = ExportDialog();
    const std::optional<QString> chosen = dialog.Execute(parent);
    if (!chosen) {
        return;
    }
    const FilterEntry& entry = EntryOfFilter(dialog.SelectedFilter());
    QString path = *chosen;
    // With the CSV filter "cup" becomes "cup.csv", "cup.CSV" stays, and "cup.html" becomes
    // "cup.html.csv". This comes before the check below, which must see the name really written.
    if (!path.endsWith(QString::fromLatin1(entry.extension), Qt::CaseInsensitive)) {
        path += QString::fromLatin1(entry.extension);
    }
    const std::string target = FileSystemName(path);
    RefuseExportOnto(target, tournament.FileName(), tournament.Kind());
    // Made before the worker starts, since the work may not touch the tournament. The work refers
    // to locals of this function, which live long enough because RunInBackground joins the worker
    // before it returns.
    auto snapshot = std::make_unique<ExportSnapshot>(DocumentOf(tournament, entry.tables));
    RunInBackground(parent, QStringLiteral("Экспорт…"), [&](WorkerProgress& progress) {
        WriteExport(target, entry.format, snapshot->Document(), SystemFileWriter(), &progress);
        snapshot.reset(); // freed here, not on the window's thread
    });
}

int ExportFromCommandLine(const CommandLine& line) {
    try {
        RefuseExportOnto(FileSystemName(line.exportFile), FileSystemName(line.tableFile), FileKind::Table);
        // There is no one to ask whether to put the backup back: a cut table is not exported as if whole.
        if (const std::string backup = FindInterruptedSave(FileSystemName(line.tableFile)); !backup.empty()) {
            throw AppError(
                Win1251("Файл \"") + FileNameForMessage(FileSystemName(line.tableFile)) +
                Win1251("\" был сохранён не полностью, и экспорт не сделан. Его прежнее содержимое "
                        "в резервной копии \"") +
                FileNameForMessage(backup) +
                Win1251("\"; откройте файл в Korvalen, чтобы восстановить его из неё"));
        }
        Tournament tournament;
        // Read-only: an own file open in a window can be exported all the same.
        tournament.Open(FileSystemName(line.tableFile), nullptr, true);
        tournament.ShowStandings();
        WriteExport(FileSystemName(line.exportFile), line.exportFormat,
                    DocumentOf(tournament, line.exportTables));
        return 0;
    } catch (...) {
        const QString text = ErrorBox::BoxText(KorvalenApplication::MessageOf(std::current_exception()));
        WriteToConsole(ConsoleStream::Error, text + QLatin1Char('\n'));
        return 1;
    }
}

int ConvertFromCommandLine(const CommandLine& line) {
    try {
        Tournament tournament;
        tournament.Open(FileSystemName(line.tableFile), nullptr, true);
        const std::string out = FileSystemName(line.convertFile);
        // The ending of the target name alone decides between the program's own format and a table
        // file.
        if (line.convertFile.endsWith(QStringLiteral(".korvalen"))) {
            const TableReading reading = tournament.ReadTable();
            // Returns before SaveAsOwn, so a doubtful reading writes no file and each doubt is
            // listed on the console. With --rule the same reading is accepted without the list.
            if (reading.Ambiguous() && !line.acceptRule) {
                QString text = QStringLiteral("Таблица не говорит точно, как прошли игры:\n");
                for (const ReadingAmbiguity& ambiguity : reading.ambiguities) {
                    text += QStringLiteral("  ") + ToQString(ambiguity.text) + QLatin1Char('\n');
                }
                text += QStringLiteral("Турнир не записан. Чтобы принять чтение по правилу, добавьте --rule.\n");
                WriteToConsole(ConsoleStream::Error, text);
                return 1;
            }
            tournament.SaveAsOwn(out);
        } else {
            tournament.SaveAs(out);
        }
        return 0;
    } catch (...) {
        const QString text = ErrorBox::BoxText(KorvalenApplication::MessageOf(std::current_exception()));
        WriteToConsole(ConsoleStream::Error, text + QLatin1Char('\n'));
        return 1;
    }
}

void PrintFromWindow(QWidget* parent, const Tournament& tournament, ExportTables which) {
    if (which != ExportTables::Both) {
        PrintPreview::Execute(parent, DocumentOf(tournament, which));
        return;
    }
    // Taken once, so that all three choices carry the same date even if midnight passes while the
    // preview is open.
    const QDate date = QDate::currentDate();
    auto of = [&tournament, date](ExportTables tables) {
        // Each choice is a function that gathers its document only when called. It copies `tables`
        // and `date`, which are gone or out of reach by then, but refers to the tournament, which
        // must outlive the preview's use of it.
        return [&tournament, date, tables] { return DocumentOf(tournament, tables, date); };
    };
    PrintPreview::Execute(parent, {{QStringLiteral("Начальная и итоговая таблицы"), of(ExportTables::Both)},
                                   {QStringLiteral("Турнирная таблица"), of(ExportTables::Standings)},
                                   {QStringLiteral("Расписание"), of(ExportTables::Schedule)}});
}

} // namespace korvalen
