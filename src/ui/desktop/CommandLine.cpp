/*
 * Turns the argument list into one CommandLine value, which says what the program is to do and
 * carries the text to print for help, the version or an error. ParseCommandLine has
 * QCommandLineParser split the arguments, then tests the options in a fixed order and returns at
 * the first outcome that is settled; an export is finished by ParseExport. Parsing prints nothing:
 * PrintCommandLineOutput writes the text afterwards and supplies the exit status. File names are
 * checked here only as text.
 */
#include "ui/desktop/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/application/System.h"


namespace korvalen {

namespace {

// Starts the version line and every message built by Failure; the help text spells the name out
// itself.
const QString ProgramName = QStringLiteral("korvalen");
const QString FileArgument = QStringLiteral("файл");

// Works in two passes, because the width of the left column is known only after every option has
// been spelled out. The first pass builds entries such as "-h, --help" and keeps the longest
// length, the second pads each entry and adds its description.
QString HelpText(const std::vector<QCommandLineOption>& options) {
    QStringList names;
    int width = FileArgument.size();
    for (const QCommandLineOption& option : options) {
        QStringList spelled;
        for (const QString& name : option.names()) {
            spelled << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        }
        QString column = spelled.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty()) {
            column += QStringLiteral(" <") + option.valueName() + QStringLiteral(">");
        }
        width = std::max(width, int(column.size()));
        names << column;
    }
    QString text = QStringLiteral("Использование: korvalen [параметры] [файл]\n"
                                  "Korvalen ведёт таблицу футбольного турнира.\n\n"
                                  "Параметры:\n");
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The longest entry is "--table <таблица>" with 17 characters, so entries are padded to 19
        // and, after the two leading blanks, every description starts 21 characters in.
        text += QStringLiteral("  ") + names[int(i)].leftJustified(width + 2) + options[i].description() +
                QStringLiteral("\n");
    }
    text += QStringLiteral("\nАргументы:\n  ") + FileArgument.leftJustified(width + 2) +
            QStringLiteral("Файл таблицы, который открыть при запуске.\n");
    text += QStringLiteral("\nЭкспорт без окон: korvalen --export итог.csv [--table final] таблица.txt\n");
    text += QStringLiteral("Перевод в другой формат: korvalen --convert турнир.korvalen [--rule] таблица.txt\n");
    return text;
}

// The options QApplication reads and removes from the arguments (a value follows some of them).
bool IsQtOption(const QString& name) {
    // The names carry no dashes, just as the parser reports unknown options, so -style and --style
    // both match.
    static const QStringList names{
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),
        QStringLiteral("session"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),
        QStringLiteral("qmljsdebugger"),
        QStringLiteral("name"),
        QStringLiteral("title"),
        QStringLiteral("visual"),
        QStringLiteral("nograb"),
        QStringLiteral("dograb"),
        QStringLiteral("sync"),
    };
    return names.contains(name);
}

// The other fields keep their defaults, so a result that only prints never names a file.
CommandLine Answer(CommandLine::Action action, QString output) {
    CommandLine line;
    line.action = action;
    line.output = std::move(output);
    return line;
}

// Puts the program's name before the message and a pointer to --help after it. The message brings
// its own full stop, and the closing line feed is added here.
CommandLine Failure(const QString& message) {
    return Answer(CommandLine::Action::Fail, ProgramName + QStringLiteral(": ") + message +
                                                 QStringLiteral("\nСправка: korvalen --help\n"));
}

// The export part of a command line whose table file is already read into `line`; `table` is the
// value of --table, empty when not given.
CommandLine ParseExport(CommandLine line, const QString& exportFile, const QString& table) {
    if (line.tableFile.isEmpty()) {
        return Failure(QStringLiteral("для экспорта нужен файл таблицы."));
    }
    if (exportFile.isEmpty()) {
        return Failure(QStringLiteral("имя файла экспорта пусто."));
    }
    // The extension alone decides the format, so it must be known before the default choice of
    // tables can be made.
    const std::optional<ExportFormat> format = FormatOfFileName(exportFile.toStdString());
    if (!format) {
        return Failure(
            QStringLiteral("формат экспорта узнаётся по расширению: .csv, .html или .pdf, а указано «%1».")
                .arg(exportFile));
    }
    // The default depends on the format, as a CSV file holds a single table: итог.csv gets the
    // final table, итог.pdf gets both. A recognised --table value then replaces it.
    ExportTables tables = *format == ExportFormat::Csv ? ExportTables::Final : ExportTables::Both;
    if (table == QLatin1String("cross")) {
        tables = ExportTables::Cross;
    } else if (table == QLatin1String("final")) {
        tables = ExportTables::Final;
    } else if (table == QLatin1String("both")) {
        tables = ExportTables::Both;
    } else if (table == QLatin1String("standings")) {
        tables = ExportTables::Standings;
    } else if (table == QLatin1String("schedule")) {
        tables = ExportTables::Schedule;
    } else if (!table.isEmpty()) {
        return Failure(
            QStringLiteral("--table принимает cross, final, both, standings или schedule, а указано «%1».").arg(table));
    }
    // Tested after --table has been applied, since only an explicit "both" can lead here: the CSV
    // default is a single table.
    if (*format == ExportFormat::Csv && tables == ExportTables::Both) {
        return Failure(
            QStringLiteral("в файл CSV входит одна таблица: укажите --table cross, final, standings или schedule."));
    }
    line.action = CommandLine::Action::Export;
    line.exportFile = QFileInfo(exportFile).absoluteFilePath();
    line.exportFormat = *format;
    line.exportTables = tables;
    return line;
}

} // namespace

// The order of the tests matters. Parse errors come first, so --help next to an unknown option
// still fails; help and version come before the files are counted, so they answer whatever files
// are named.
CommandLine ParseCommandLine(const QStringList& arguments) {
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку и выйти."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать версию программы и выйти."));
    const QCommandLineOption exportTo(
        QStringLiteral("export"),
        QStringLiteral("Записать таблицы в файл .csv, .html или .pdf и выйти без окон."),
        QStringLiteral("файл"));
    const QCommandLineOption table(
        QStringLiteral("table"),
        QStringLiteral("cross, final, both, standings (турнирная таблица) или schedule (игры, которые осталось "
                       "сыграть); по умолчанию final для CSV, both для HTML и PDF."),
        QStringLiteral("таблица"));
    const QCommandLineOption convert(
        QStringLiteral("convert"),
        QStringLiteral("Записать турнир в файл .korvalen (турнир Korvalen) или .txt (файл таблицы) и выйти без окон."),
        QStringLiteral("файл"));
    const QCommandLineOption rule(
        QStringLiteral("rule"),
        QStringLiteral("При --convert файла таблицы принять чтение игр по правилу там, где таблица не говорит точно."));
    const std::vector<QCommandLineOption> options{help, version, exportTo, table, convert, rule};

    QCommandLineParser parser;
    // "-platform" is one option, as the application object reads it, not "-p -l -a ...".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption& option : options) {
        parser.addOption(option);
    }
    parser.addPositionalArgument(FileArgument, QString());
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The first option that is not Qt's is the one worth naming. For "-platform offscreen
            // --foo" the message names foo and qtOptionsLeft stays false; with "-platform
            // offscreen" alone it names platform and the flag is set, telling the caller to parse
            // again after the application object has removed it.
            const auto ours = std::find_if_not(unknown.begin(), unknown.end(), IsQtOption);
            const QString& name = ours != unknown.end() ? *ours : unknown.first();
            const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            CommandLine failure = Failure(QStringLiteral("неизвестный параметр «%1%2».").arg(dashes, name));
            failure.qtOptionsLeft = ours == unknown.end();
            return failure;
        }
        // Reached when the options are all known but one is used wrongly, for example --export as
        // the last word without its value.
        return Failure(parser.errorText());
    }
    if (parser.isSet(help)) {
        return Answer(CommandLine::Action::PrintAndExit, HelpText(options));
    }
    if (parser.isSet(version)) {
        return Answer(CommandLine::Action::PrintAndExit, ProgramName + QStringLiteral(" ") +
                                                             QStringLiteral(KORVALEN_VERSION) +
                                                             QStringLiteral("\n"));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return Failure(
            QStringLiteral("можно открыть только один файл таблицы, а указано %1.").arg(files.size()));
    }
    CommandLine line;
    if (!files.isEmpty()) {
        // An empty argument is an error, whereas no argument at all leaves tableFile empty and is
        // valid for a plain start.
        if (files.first().isEmpty()) {
            return Failure(QStringLiteral("имя файла таблицы пусто."));
        }
        // Made absolute here, so that a later change of the current folder cannot point it at
        // another file.
        line.tableFile = QFileInfo(files.first()).absoluteFilePath();
    }
    if (parser.isSet(convert)) {
        if (parser.isSet(exportTo)) {
            return Failure(QStringLiteral("--convert и --export не действуют вместе."));
        }
        if (line.tableFile.isEmpty()) {
            return Failure(QStringLiteral("для перевода нужен файл турнира."));
        }
        const QString out = parser.value(convert);
        // The comparison is case-sensitive, and an empty name is refused here too, since it has
        // neither ending.
        if (!out.endsWith(QStringLiteral(".korvalen")) && !out.endsWith(QStringLiteral(".txt"))) {
            return Failure(
                QStringLiteral("формат узнаётся по расширению: .korvalen или .txt, а указано «%1».").arg(out));
        }
        line.action = CommandLine::Action::Convert;
        line.convertFile = QFileInfo(out).absoluteFilePath();
        line.acceptRule = parser.isSet(rule);
        return line;
    }
    // Every path with --convert has returned by now, so --rule has nothing to act on.
    if (parser.isSet(rule)) {
        return Failure(QStringLiteral("--rule действует только вместе с --convert."));
    }
    if (!parser.isSet(exportTo)) {
        if (parser.isSet(table)) {
            return Failure(QStringLiteral("--table действует только вместе с --export."));
        }
        // The action is still Start, with or without a table file.
        return line;
    }
    return ParseExport(std::move(line), parser.value(exportTo),
                       parser.isSet(table) ? parser.value(table) : QString());
}

// The exit status is 0 for actions that go on or have printed what was asked, and 2 for a wrong
// command line. Help goes to standard output so that it can be piped, errors go to standard error.
int PrintCommandLineOutput(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Start:
    case CommandLine::Action::Export:
    case CommandLine::Action::Convert:
        return 0;
    case CommandLine::Action::PrintAndExit:
        WriteToConsole(ConsoleStream::Output, line.output);
        return 0;
    case CommandLine::Action::Fail:
        WriteToConsole(ConsoleStream::Error, line.output);
        return 2;
    }
    // Needed because an enum variable can hold a value outside its enumerators; such a value
    // counts as a failure.
    return 2;
}

// The handler stays in place for the whole process and replaces Qt's own output. It captures
// nothing, as it must to be passed as a plain function pointer.
void DropQtWarnings() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            // Qt hands over the message without a line end, so one is added.
            WriteToConsole(ConsoleStream::Error, message + QLatin1Char('\n'));
        }
    });
}

} // namespace korvalen
