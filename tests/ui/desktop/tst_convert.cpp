// korvalen --convert OUT IN, run as a script runs it: either format into the other, a table that
// cannot tell refused unless --rule, and --export reading the own file.

#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "document/Tournament.h"
#include "files/TableFile.h"
#include "gamefile/Sqlite.h"
#include "gamefile/TournamentFile.h"
#include "support/ProgramRun.h"
#include "support/UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/desktop/CommandLine.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// A table of three teams with a home game and an away game: nothing it cannot tell.
const char* const PlainTable = "1|A|\\B! 3:1 \\|3|1|3|\r\n2|B||1|5|0|\r\n3|C|\\B! 2:0 \\|2|0|3|\r\n";
// A game on a neutral field: one entry in each history, three points only.
const char* const NeutralTable = "1|A|\\B! 3:1 \\|3|1|3|\r\n2|B|\\A! 1:3 \\|1|3|0|\r\n";

} // namespace

// Covers --convert and --export at two levels: the first test calls the parser alone, the middle
// three run the built program in a temporary folder and look at its exit code, its error text and
// the files it leaves, and the last asks the desktop's type database about files made directly
// through the library. The tests share no state, so each one writes its own input.
class ConvertTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test does not run a slot ending in _data as a test; it calls it to fill the table of rows
    // for the slot of the same name without the suffix, so the two names must change together.
    void TheCommandLineNamesTheConversion_data();
    void TheCommandLineNamesTheConversion();
    void ATableBecomesTheOwnFileAndBackByteForByte();
    void ATableThatCannotTellIsRefusedUnlessTheRuleIsAccepted();
    void ExportReadsTheOwnFile();
    void TheDesktopKnowsTheOwnFileByItsContent();
};

void ConvertTest::TheCommandLineNamesTheConversion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<QString>("output");
    // The first argument stands for the program's own name, so the output file is at index 2 in
    // the rows that convert.
    QTest::newRow("to the own file") << QStringList{"k", "--convert", "c.korvalen", "t.txt"} << true << QString();
    // Here --rule sits between the two file names, so the parser must still take c.korvalen as the
    // input.
    QTest::newRow("to a table, the rule accepted")
        << QStringList{"k", "--convert", "t.txt", "--rule", "c.korvalen"} << true << QString();
    QTest::newRow("an unknown extension") << QStringList{"k", "--convert", "c.db", "t.txt"} << false
                                          << QStringLiteral("формат узнаётся по расширению: .korvalen или .txt");
    QTest::newRow("no input") << QStringList{"k", "--convert", "c.korvalen"} << false
                              << QStringLiteral("для перевода нужен файл турнира");
    QTest::newRow("the rule alone") << QStringList{"k", "--rule", "t.txt"} << false
                                    << QStringLiteral("--rule действует только вместе с --convert");
}

void ConvertTest::TheCommandLineNamesTheConversion() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, converts);
    QFETCH(QString, output);
    const CommandLine line = ParseCommandLine(arguments);
    // One comparison serves both kinds of row: a refused command line must not come out with the
    // Convert action either.
    QCOMPARE(line.action == CommandLine::Action::Convert, converts);
    if (converts) {
        // Compares the end of the name, so a folder put in front of it by the parser does not
        // matter.
        QVERIFY(line.convertFile.endsWith(arguments.at(2)));
        // Also checks the opposite case: without --rule in the arguments, acceptRule must stay
        // false.
        QCOMPARE(line.acceptRule, arguments.contains(QStringLiteral("--rule")));
    } else {
        QVERIFY2(line.output.contains(output), qPrintable(line.output));
    }
}

void ConvertTest::ATableBecomesTheOwnFileAndBackByteForByte() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    WriteBytes((folder + "/t.txt").toStdString(), PlainTable);
    ProgramRun run = RunProgram(folder, {"--convert", "c.korvalen", "t.txt"});
    // Checked before the exit code because QCOMPARE leaves the test at the first failure, and the
    // error text tells more than a number.
    QCOMPARE(run.standardError, QString());
    QCOMPARE(run.exitCode, 0);
    Season season;
    // Opened through the library and not by a second run, so a fault in the first conversion
    // cannot be hidden by a matching one on the way back.
    TournamentFile::Open((folder + "/c.korvalen").toStdString(), true, season);
    // A's 3:1 and C's 2:0, both against B. B has no history entry of its own, only its totals of 1
    // scored and 5 conceded.
    QCOMPARE(season.Games().size(), std::size_t(2));
    // The way back needs no --rule, since both games are home games.
    run = RunProgram(folder, {"--convert", "back.txt", "c.korvalen"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ReadBytes((folder + "/back.txt").toStdString()), std::string(PlainTable));
}

void ConvertTest::ATableThatCannotTellIsRefusedUnlessTheRuleIsAccepted() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    WriteBytes((folder + "/t.txt").toStdString(), NeutralTable);
    ProgramRun run = RunProgram(folder, {"--convert", "c.korvalen", "t.txt"});
    QCOMPARE(run.exitCode, 1);
    // The refusal has to name the game in doubt with its score, then the option that lets the
    // conversion through.
    QVERIFY2(run.standardError.contains(QStringLiteral("«A» — «B» 3:1")), qPrintable(run.standardError));
    QVERIFY(run.standardError.contains(QStringLiteral("добавьте --rule")));
    // A refusal must leave no output behind, not even an empty file.
    QVERIFY(!QFile::exists(folder + "/c.korvalen"));
    // Same input and output names as the refused run, so the option is the sole difference.
    run = RunProgram(folder, {"--convert", "c.korvalen", "--rule", "t.txt"});
    QCOMPARE(run.exitCode, 0);
    Season season;
    TournamentFile::Open((folder + "/c.korvalen").toStdString(), true, season);
    // By the rule: two home games.
    QCOMPARE(season.Games().size(), std::size_t(2));
}

void ConvertTest::ExportReadsTheOwnFile() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    WriteBytes((folder + "/t.txt").toStdString(), PlainTable);
    // Makes the input for the export; if this step fails, the test ends here and does not blame
    // --export.
    QCOMPARE(RunProgram(folder, {"--convert", "c.korvalen", "t.txt"}).exitCode, 0);
    const ProgramRun run = RunProgram(folder, {"--export", "final.csv", "c.korvalen"});
    QCOMPARE(run.standardError, QString());
    QCOMPARE(run.exitCode, 0);
    const std::string csv = ReadBytes((folder + "/final.csv").toStdString());
    QVERIFY(csv.find("C") != std::string::npos);
}

// The shared-mime-info type the package installs: the SQLite header with Korvalen's application id,
// not the name, tells the own file.
void ConvertTest::TheDesktopKnowsTheOwnFileByItsContent() {
    // One database of the system's types and ours, as installing the package makes it.
    const QString system = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
    if (!QFile::exists(system)) {
        QSKIP("shared-mime-info is not installed");
    }
    // A private copy of the type database, so the test writes nothing to the system's folders.
    QTemporaryDir data;
    QDir().mkpath(data.filePath("mime/packages"));
    QVERIFY(QFile::copy(system, data.filePath("mime/packages/freedesktop.org.xml")));
    // KORVALEN_MIME_XML has to expand to a string literal, as QStringLiteral accepts nothing else.
    QVERIFY(QFile::copy(QStringLiteral(KORVALEN_MIME_XML), data.filePath("mime/packages/korvalen.xml")));
    QProcess update;
    update.start(QStringLiteral("update-mime-database"), {data.filePath("mime")});
    // A tool that cannot start, runs over a minute or returns an error skips the test and does not
    // fail it.
    if (!update.waitForFinished(60000) || update.exitCode() != 0) {
        QSKIP("update-mime-database is not installed");
    }
    // Set before the QMimeDatabase below is first used, since Qt finds its type files through
    // these variables. The data home points to a folder that is not created, which keeps the
    // user's own types out of the result.
    qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.filePath("home").toLocal8Bit());
    QTemporaryDir dir;
    const std::string own = (dir.path() + "/cup.bin").toStdString();
    // Resetting the returned pointer at once lets go of the new file before its content is
    // examined.
    TournamentFile::Create(own, Season()).reset();
    const std::string other = (dir.path() + "/notes.bin").toStdString();
    {
        // The inner block ends the connection before the type lookup reads the file.
        SqliteDb db(other, SqliteDb::Mode::Create);
        db.Exec("CREATE TABLE notes (text TEXT)");
    }
    QMimeDatabase mime;
    // Both files end in .bin, so the name gives no hint and the content must decide.
    QCOMPARE(mime.mimeTypeForFile(QString::fromStdString(own), QMimeDatabase::MatchContent).name(),
             QStringLiteral("application/x-korvalen-tournament"));
    // An ordinary SQLite database must not be claimed, or every such file would open in this
    // program.
    QVERIFY(mime.mimeTypeForFile(QString::fromStdString(other), QMimeDatabase::MatchContent).name() !=
            QStringLiteral("application/x-korvalen-tournament"));
    // new.korvalen is not created: matching by extension looks at the name alone.
    QCOMPARE(mime.mimeTypeForFile(dir.path() + "/new.korvalen", QMimeDatabase::MatchExtension).name(),
             QStringLiteral("application/x-korvalen-tournament"));
}

KORVALEN_UI_TEST_MAIN(ConvertTest)
#include "tst_convert.moc"
