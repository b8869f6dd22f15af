// The command line: what each set of arguments asks for, and the table file opened at start-up.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QRegularExpression>
#include <QTest>

#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/desktop/CommandLine.h"

using namespace korvalen;
using namespace korvalen::testing;

// Lets QTest keep the enum in a data column and fetch it again. It has to stand at global scope
// and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(korvalen::CommandLine::Action)

namespace {
// The fields are number, name, games, goals scored, goals conceded and points. The game is listed
// only with North, while South's line has an empty list and just the totals 1, 2 and 0 of the same
// game.
const char* const TwoTeamTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                                 "2|South||1|2|0|\r\n";
} // namespace

// Covers ParseCommandLine, which only decides what the arguments ask for, and OpenAtStartUp, which
// acts on the file name it found. The parsing tests need no window; the opening tests create
// Windows and let the event loop run before they look at the result.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again for each data row, so no row sees files
    // another one wrote. The pointer exists to make that renewal possible; cleanup drops the
    // directory even after a failed check.
    void init() { dirHolder_ = std::make_unique<TempDir>(); }
    void cleanup() { dirHolder_.reset(); }

    void Parse_data();
    void Parse();
    void VersionNamesTheProgramAndItsVersion();
    void HelpListsEveryOptionAndTheFile();
    void OpensTheFileOnceTheLoopRuns_data();
    void OpensTheFileOnceTheLoopRuns();
    void MissingFileIsReportedAndTheWindowStays();

private:
    std::unique_ptr<TempDir> dirHolder_;
};

// The first argument is the program's own name, as in argv. Only rows that start the program
// expect a table file; those that print or fail expect an empty one, even if a file was given.
void CommandLineTest::Parse_data() {
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("tableFile");
    QTest::addColumn<QString>("outputPattern");
    QTest::addColumn<bool>("qtOptionsLeft");
    // A relative file name must come back absolute, based on the directory the test runs in.
    const QString cwd = QDir::currentPath();
    QTest::newRow("nothing") << QStringList{"korvalen"} << Action::Start << ""
                             << "^$" << false;
    QTest::newRow("relative file") << QStringList{"korvalen", "cup.txt"} << Action::Start << cwd + "/cup.txt"
                                   << "^$" << false;
    // On Windows a path from the root lies on the current drive.
    QTest::newRow("absolute file") << QStringList{"korvalen", "/data/Кубок 2026.txt"} << Action::Start
                                   << QFileInfo(QStringLiteral("/data/Кубок 2026.txt")).absoluteFilePath()
                                   << "^$" << false;
    // Everything after a bare -- is a file name, so this asks for a file called --help and prints
    // nothing.
    QTest::newRow("file named like an option")
        << QStringList{"korvalen", "--", "--help"} << Action::Start << cwd + "/--help"
        << "^$" << false;
    QTest::newRow("help") << QStringList{"korvalen", "--help"} << Action::PrintAndExit << ""
                          << "^Использование: korvalen" << false;
    QTest::newRow("-h") << QStringList{"korvalen", "-h"} << Action::PrintAndExit << ""
                        << "^Использование: korvalen" << false;
    // A request for the version wins over the file beside it.
    QTest::newRow("version after a file")
        << QStringList{"korvalen", "cup.txt", "--version"} << Action::PrintAndExit << ""
        << "^korvalen \\d+\\.\\d+\\.\\d+\n$" << false;
    QTest::newRow("-v") << QStringList{"korvalen", "-v"} << Action::PrintAndExit << ""
                        << "^korvalen \\d+\\.\\d+\\.\\d+\n$" << false;
    QTest::newRow("two files") << QStringList{"korvalen", "a.txt", "b.txt"} << Action::Fail << ""
                               << "^korvalen: можно открыть только один файл таблицы, а указано 2\\.\n"
                                  "Справка: korvalen --help\n$"
                               << false;
    QTest::newRow("empty name") << QStringList{"korvalen", ""} << Action::Fail << ""
                                << "имя файла таблицы пусто" << false;
    QTest::newRow("unknown option") << QStringList{"korvalen", "--frob", "cup.txt"} << Action::Fail << ""
                                    << "^korvalen: неизвестный параметр «--frob»\\." << false;
    QTest::newRow("unknown short option") << QStringList{"korvalen", "-x"} << Action::Fail << ""
                                          << "неизвестный параметр «-x»" << false;
    // The application object takes these out of the arguments; until it has, nothing is decided.
    QTest::newRow("Qt's own option") << QStringList{"korvalen", "-style", "fusion", "cup.txt"} << Action::Fail
                                     << ""
                                     << "«--style»" << true;
    // An option nobody knows settles the matter at once: it is the one reported, and qtOptionsLeft
    // stays false although Qt's -platform is still among the arguments.
    QTest::newRow("Qt's option beside an unknown one")
        << QStringList{"korvalen", "-platform", "xcb", "--frob"} << Action::Fail << ""
        << "«--frob»" << false;
}

void CommandLineTest::Parse() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, tableFile);
    QFETCH(QString, outputPattern);
    QFETCH(bool, qtOptionsLeft);
    const CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.tableFile, tableFile);
    // The match may lie anywhere in the output unless the pattern is anchored, so rows without ^
    // or $ check only a part of the message. The full output is shown on failure.
    QVERIFY2(QRegularExpression(outputPattern).match(line.output).hasMatch(), qPrintable(line.output));
    QCOMPARE(line.qtOptionsLeft, qtOptionsLeft);
}

void CommandLineTest::VersionNamesTheProgramAndItsVersion() {
    const CommandLine line = ParseCommandLine({"korvalen", "--version"});
    // If the version were empty, the comparison below would hold for a program that prints no
    // version at all.
    QVERIFY(!QCoreApplication::applicationVersion().isEmpty());
    QCOMPARE(line.output, "korvalen " + QCoreApplication::applicationVersion() + "\n");
}

void CommandLineTest::HelpListsEveryOptionAndTheFile() {
    const QString help = ParseCommandLine({"korvalen", "--help"}).output;
    // Each entry is a whole line of the help with its indentation, column spacing and line break,
    // so any change to the wording or layout there must be made here too. The --table entry is one
    // line written as two joined literals.
    for (const char* line :
         {"  -h, --help         Показать эту справку и выйти.\n",
          "  -v, --version      Показать версию программы и выйти.\n",
          "  --export <файл>    Записать таблицы в файл .csv, .html или .pdf и выйти без окон.\n",
          "  --table <таблица>  cross, final, both, standings (турнирная таблица) или schedule (игры, "
          "которые осталось сыграть); по умолчанию final для CSV, both для HTML и PDF.\n",
          "  файл               Файл таблицы, который открыть при запуске.\n"}) {
        QVERIFY2(help.contains(QString::fromUtf8(line)), qPrintable(help));
    }
}

void CommandLineTest::OpensTheFileOnceTheLoopRuns_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "cup.txt";
    // The name reaches the file system in its own spelling, not in the code page of the table.
    QTest::newRow("Cyrillic with a blank") << "Кубок города.txt";
}

void CommandLineTest::OpensTheFileOnceTheLoopRuns() {
    QFETCH(QString, name);
    const QString path = QString::fromStdString(dirHolder_->Path().string()) + "/" + name;
    // Written under the same FileSystemName conversion that the tournament's file name is compared
    // with further down.
    WriteBytes(FileSystemName(path), TwoTeamTable);
    Windows windows;
    const CommandLine line = ParseCommandLine({"korvalen", path});
    QCOMPARE(line.action, CommandLine::Action::Start);
    windows.f1().OpenAtStartUp(line.tableFile);
    // OpenAtStartUp returns before the file is read: the store is still empty here, and the two
    // teams arrive only while QTRY_COMPARE runs the event loop. Opening at once would fail this
    // line.
    QCOMPARE(windows.tournament.Store().TeamCount, 0);
    QTRY_COMPARE(windows.tournament.Store().TeamCount, 2);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows.tournament.FileName(), FileSystemName(path));
    QVERIFY(Find<QFrame>(windows.f1(), "Panel1")->isEnabled());
    // North's 2:1 appears twice, first as the score against South in column 2 and then as the goal
    // total; the blanks around the score in the file are gone.
    QCOMPARE(RowTexts(windows.tournament.SG(), 1), (QStringList{"1", "North", "", "2:1", "2:1", "3"}));
    // Filling the table from a file does not count as a change by the user.
    QVERIFY(!windows.tournament.IsModified());
}

void CommandLineTest::MissingFileIsReportedAndTheWindowStays() {
    Windows windows;
    windows.f1().OpenAtStartUp(QString::fromStdString(dirHolder_->File("missing.txt")));
    // The report also comes only once the event loop runs, so the test waits for it before taking
    // the list of errors.
    QTRY_VERIFY(!ErrorBox::TheSeam().Asked().empty());
    QCOMPARE(TakeErrors(), QStringList{"File not found."});
    QVERIFY(windows.f1().isVisible());
    // As Open after its dialog: the game entry is usable even though the file could not be read.
    QVERIFY(Find<QFrame>(windows.f1(), "Panel1")->isEnabled());
    QCOMPARE(windows.tournament.Store().TeamCount, 0);
}

// Supplies main. The moc output is included after it because the Q_OBJECT class is declared in
// this source file and not in a header.
KORVALEN_UI_TEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
