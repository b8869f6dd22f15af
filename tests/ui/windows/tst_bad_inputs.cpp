// The catalogue of bad inputs, through the real windows: hand-edited table and team list files,
// impossible file names, scores and team names that cannot be recorded, and text the code page
// cannot hold. Every row states the message the user sees and checks that nothing already saved
// or shown was lost.

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include "model/Cp1251.h"
#include "support/SpecialPaths.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/HistoryLabel.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

namespace fs = std::filesystem;

// North beat South 2:1 at home: the tournament already saved and shown before each bad input.
const char* const SavedTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                               "2|South||1|2|0|\r\n";

// Takes the length from the array type, less the closing zero, so zero bytes inside the literal
// survive. The list "\x01\xff\x98\x80\x7f\r\n\x00\x1b\r\n" stays 11 bytes long; measured as a C
// string it would end after 7.
template <std::size_t N> QByteArray Raw(const char (&bytes)[N]) {
    return QByteArray(bytes, static_cast<qsizetype>(N - 1));
}

// Appends the line as a C string, so it must not contain a zero byte. A count of zero gives an
// empty array.
QByteArray Repeat(const char* line, int times) {
    QByteArray bytes;
    for (int i = 0; i < times; ++i) {
        bytes += line;
    }
    return bytes;
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Copies the texts of every row, the heading row included, so the result does not change when the
// grid is filled again.
QList<QStringList> Rows(const StringGrid& grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        rows << RowTexts(grid, r);
    }
    return rows;
}

// What the user has on screen and in the store.
struct Shown {
    // The cross table, with one column per team besides its four fixed ones.
    QList<QStringList> sg;
    // The final standings, which are filled by menu item N12.
    QList<QStringList> sg2;
    QStringList cb1;
    QStringList list1;
    // Only the entries in use, not the whole fixed-size store.
    std::vector<kom> teams;
    std::string fileName;
};

} // namespace

// Each test starts with North and South loaded from a good file and their standings shown. A test
// takes a Capture, feeds one bad input through the real menus and buttons with the file dialog's
// answer queued beforehand, compares the messages, and lets ExpectShown prove that the screen, the
// store and the good file are as they were.
class BadInputsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void OpenHandEditedTableFile_data();
    void OpenHandEditedTableFile();
    void OpenHandEditedTeamList_data();
    void OpenHandEditedTeamList();
    void BadFileNames_data();
    void BadFileNames();
    void PathsThatAreNotFiles_data();
    void PathsThatAreNotFiles();
    void RecordBadGame_data();
    void RecordBadGame();
    void TextOutsideTheCodePageCannotBeTyped();
    void EveryByteShowsAsItsCharacterAndComesBack();
    void ATableSavedAfterATeamListOpenReadsBackTheSameTeams();

private:
    TForm1& f1() { return windows_->f1(); }
    TForm2& f2() { return windows_->f2(); }
    Shown Capture();
    void ExpectShown(const Shown& expected, bool compareFileName = true);
    /// Runs a command that asks for a file with its dialog answered by `path`: a menu item of the
    /// main window ("N5", "N7") or a button of the team list window ("Open", "Save").
    void RunFileCommand(const QString& command, const std::string& path);
    /// Table > Open of `path` with its dialog answered; returns the error boxes shown.
    QStringList OpenTable(const std::string& path);

    // The folder that holds the good file and the files a test makes.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<Windows> windows_;
    // Full path of the good table file. ExpectShown reads it again, so a test must not write to it
    // on purpose.
    std::string saved_;
};

// Runs before every data row too. The checks inside make sure that a row starts from a loaded
// table with standings and no pending message.
void BadInputsTest::init() {
    dir_ = std::make_unique<TempDir>();
    windows_ = std::make_unique<Windows>();
    saved_ = dir_->File("saved.txt");
    WriteBytes(saved_, SavedTable);
    QCOMPARE(OpenTable(saved_), QStringList());
    ClickMenu(f1(), "N12");
    QCOMPARE(TakeErrors(), QStringList());
    // Row 0 holds the headings, so row 1 is the leader: North with goals 2:1 and three points for
    // the one win.
    QCOMPARE(RowTexts(windows_->tournament.SG2(), 1), (QStringList{"1", "North", "", "2:1", "2:1", "3"}));
}

// The windows go before the folder, so that no window outlives the files it was working with.
void BadInputsTest::cleanup() {
    windows_.reset();
    dir_.reset();
}

Shown BadInputsTest::Capture() {
    const TeamStore& store = windows_->tournament.Store();
    // The values are listed in the order of the fields of Shown; a field added or moved there has
    // to be added or moved here as well.
    return {Rows(windows_->tournament.SG()),
            Rows(windows_->tournament.SG2()),
            Items(Find<QComboBox>(f1(), "CB1")),
            Items(List1(f2())),
            std::vector<kom>(store.Teams.begin(), store.Teams.begin() + store.TeamCount),
            windows_->tournament.FileName()};
}

// Compares part by part, so a failure names the part that changed. A failed QCOMPARE returns from
// this method only: the test is marked as failed, but the caller's next lines still run. Pass
// false for compareFileName after a save, which may change the current name.
void BadInputsTest::ExpectShown(const Shown& expected, bool compareFileName) {
    const Shown now = Capture();
    QCOMPARE(now.sg, expected.sg);
    QCOMPARE(now.sg2, expected.sg2);
    QCOMPARE(now.cb1, expected.cb1);
    QCOMPARE(now.list1, expected.list1);
    QVERIFY(now.teams == expected.teams);
    if (compareFileName) {
        QCOMPARE(now.fileName, expected.fileName);
    }
    // Checked whatever compareFileName says: no bad input may alter the file on disk.
    QCOMPARE(ReadBytes(saved_), std::string(SavedTable));
}

void BadInputsTest::RunFileCommand(const QString& command, const std::string& path) {
    // The answer has to be queued before the click, because the command asks for the file while
    // the click is being handled.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(path));
    if (command == "Open") {
        Click(Find<QPushButton>(f2(), "Open"));
    } else if (command == "Save") {
        Click(Find<QPushButton>(f2(), "Save"));
    } else {
        // Any command other than "Open" and "Save" is taken as the name of a main window menu
        // item.
        ClickMenu(f1(), command.toLatin1().constData());
    }
}

// Returning TakeErrors also empties the list, so messages of the open do not mix with those of a
// later command.
QStringList BadInputsTest::OpenTable(const std::string& path) {
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(path));
    ClickMenu(f1(), "N5");
    return TakeErrors();
}

// Opening a bad table file either fails with its message and leaves the shown tournament as it
// was, or opens; a number field that is not a number then stops the standings, which keep
// showing the earlier final table.
void BadInputsTest::OpenHandEditedTableFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("openMessage");
    QTest::addColumn<int>("teams");
    QTest::addColumn<QString>("standingsMessage");

    // Opening keeps the fields as text, so the x gets through; it fails only when N12 turns the
    // points into a number.
    QTest::newRow("number field not a number")
        << QByteArray("1|A||0|0|x|\r\n2|B||0|0|0|\r\n") << "" << 2 << "'x' is not a valid integer value.";
    // All digits, but larger than 2147483647, the largest 32-bit integer, so it gets the same
    // message as text that is no number.
    QTest::newRow("huge number") << QByteArray("1|A||99999999999|0|3|\r\n2|B||0|0|3|\r\n") << "" << 2
                                 << "'99999999999' is not a valid integer value.";
    // Both the $ and the 0x prefix are accepted: $10 is 16 and 0x2 is 2, so the standings come out
    // without a message.
    QTest::newRow("hexadecimal numbers are numbers")
        << QByteArray("1|A||$10|0x2|3|\r\n2|B||0|0|0|\r\n") << "" << 2 << "";
    // At the start of a line byte 26 stops the reading, so team B is never seen. The literal is
    // split because a 2 straight after \x1a would be read as part of the hexadecimal escape.
    QTest::newRow("byte 26 ends the file") << QByteArray("1|A||0|0|0|\r\n\x1a"
                                                         "2|B||0|0|0|\r\n")
                                           << "" << 1 << "";
    // Inside a line byte 26 only cuts off the rest of that line: " junk" is lost, but B on the
    // next line is still read, which makes two teams.
    QTest::newRow("byte 26 inside a line ends it")
        << QByteArray("1|A||0|0|0|\x1a junk\r\n2|B||0|0|0|\r\n") << "" << 2 << "";
    // A lone CR does not end a line, so all the text is one line and one team. Its first fields
    // are still valid numbers, hence no message from the standings.
    QTest::newRow("CR-only line ends join the lines")
        << QByteArray("1|A||0|0|0|\r2|B||0|0|0|\r3|C||0|0|0|\r") << "" << 1 << "";
    QTest::newRow("LF line ends") << QByteArray("1|A||0|0|0|\n2|B||0|0|0|\n") << "" << 2 << "";
    // The empty line counts as a team with empty fields: three teams, and an empty number field
    // that stops the standings.
    QTest::newRow("empty line in the middle")
        << QByteArray("1|A||0|0|0|\r\n\r\n2|B||0|0|0|\r\n") << "" << 3 << "'' is not a valid integer value.";
    // The name becomes A, B slides into the history, and the empty history slides into the first
    // number field, which is where the '' in the message comes from.
    QTest::newRow("name with a bar shifts the fields")
        << QByteArray("1|A|B||0|0|0|\r\n2|C||0|0|0|\r\n") << "" << 2 << "'' is not a valid integer value.";
    QTest::newRow("binary junk") << Raw("\x00\x01\xff\xfe|\x98\x80|\\\\!|\x7f\x1b\r\n\x90\x91\x92|\r\n") << ""
                                 << 2 << "'' is not a valid integer value.";
    // An empty file is a valid table of no teams: it replaces the shown one, and the standings are
    // left with their heading row.
    QTest::newRow("empty file") << QByteArray() << "" << 0 << "";
    // This row and the next stand on both sides of the limit: 6001 lines still open, 6002 are
    // refused.
    QTest::newRow("6001 lines fill the store") << Repeat("0|T||0|0|0|\r\n", 6001) << "" << 6001 << "";
    // Empty lines are enough, since each one counts as a team. The 0 for teams is not used: the
    // test returns once the expected open message has been checked.
    QTest::newRow("more than 6001 lines")
        << Repeat("\r\n", 6002)
        << QString::fromUtf8("Таблица вмещает не более 6001 команды, а здесь их 6002.") << 0 << "";
}

void BadInputsTest::OpenHandEditedTableFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, openMessage);
    QFETCH(int, teams);
    QFETCH(QString, standingsMessage);

    const Shown before = Capture();
    const std::string bad = dir_->File("edited.txt");
    WriteBytes(bad, bytes.toStdString());
    const QStringList errors = OpenTable(bad);
    // A refused file must leave everything as it was, the current file name included, so the full
    // comparison applies and the row ends here.
    if (!openMessage.isEmpty()) {
        QCOMPARE(errors, QStringList{openMessage});
        ExpectShown(before);
        return;
    }
    QCOMPARE(errors, QStringList());
    QCOMPARE(windows_->tournament.Store().TeamCount, teams);
    // Four fixed columns and one for each team: 6 for two teams, 4 for an empty file.
    QCOMPARE(windows_->tournament.SG().ColCount(), teams + 4);
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), teams);
    QCOMPARE(ReadBytes(saved_), std::string(SavedTable));

    // Taken after the open and just before N12, so the comparison below shows what the failed
    // calculation alone did to the table.
    const QList<QStringList> standingsBefore = Rows(windows_->tournament.SG2());
    ClickMenu(f1(), "N12");
    if (standingsMessage.isEmpty()) {
        QCOMPARE(TakeErrors(), QStringList());
        // One heading row and one row per team.
        QCOMPARE(windows_->tournament.SG2().RowCount(), teams + 1);
    } else {
        QCOMPARE(TakeErrors(), QStringList{standingsMessage});
        QCOMPARE(Rows(windows_->tournament.SG2()), standingsBefore);
    }
}

// Team list files through the team list window's Open, then OK.
void BadInputsTest::OpenHandEditedTeamList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("openMessage");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("okMessage");

    // Byte 26 cuts "A, 26, B" down to A, C is read whole, and the byte at the start of the third
    // line ends the list before D. The literals are split because B and D are hexadecimal digits
    // and would join the escape.
    QTest::newRow("byte 26 inside a line and at its start") << QByteArray("A\x1a"
                                                                          "B\r\nC\r\n\x1a"
                                                                          "D\r\n")
                                                            << "" << QStringList{"A", "C"} << "";
    // The lone CRs are dropped and the letters join into a single name.
    QTest::newRow("CR-only line ends join the names")
        << QByteArray("A\rB\r") << "" << QStringList{"AB"} << "";
    // OK accepts the empty name too, so it ends up as a team between A and B.
    QTest::newRow("empty line is an empty name")
        << QByteArray("A\r\n\r\nB\r\n") << "" << QStringList{"A", "", "B"} << "";
    QTest::newRow("name with a bar is refused by OK")
        << QByteArray("A|B\r\nC\r\n") << "" << QStringList{"A|B", "C"}
        << QString::fromUtf8("Название команды \"A|B\" содержит недопустимый символ \"|\"");
    // The bad name stands second here, so OK has to look beyond the first name to find it.
    QTest::newRow("name with a backslash is refused by OK")
        << QByteArray("C\r\nA\\B\r\n") << "" << QStringList{"C", "A\\B"}
        << QString::fromUtf8("Название команды \"A\\B\" содержит недопустимый символ \"\\\"");
    // Both names load unchanged. OK reports only the first one, for its character 127, and the
    // message repeats the name with that character in it.
    QTest::newRow("DEL and byte 0x98 are kept by Open and named by OK")
        << Raw("A\x7f\r\nB\x98\r\n") << "" << QStringList{ToQString("A\x7f"), ToQString("B\x98")}
        << QString::fromUtf8("Название команды \"") + ToQString("A\x7f") +
               QString::fromUtf8("\" содержит недопустимый символ с кодом 127.");
    // Open keeps every byte; OK refuses the first name, which holds a character below code 32.
    QTest::newRow("binary junk keeps every byte")
        << Raw("\x01\xff\x98\x80\x7f\r\n\x00\x1b\r\n") << ""
        << QStringList{ToQString("\x01\xff\x98\x80\x7f"), ToQString(std::string("\x00\x1b", 2))}
        << QString::fromUtf8("Название команды \"") + ToQString("\x01\xff\x98\x80\x7f") +
               QString::fromUtf8("\" содержит недопустимый символ с кодом 1.");
    QTest::newRow("more than 6001 names")
        << Repeat("x\n", 6002) << QString::fromUtf8("Таблица вмещает не более 6001 команды, а здесь их 6002.")
        << QStringList() << "";
}

void BadInputsTest::OpenHandEditedTeamList() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, openMessage);
    QFETCH(QStringList, names);
    QFETCH(QString, okMessage);

    // The team list window is opened before the capture, so the list in "before" already holds
    // North and South.
    Click(Find<QPushButton>(f1(), "Button2"));
    const Shown before = Capture();
    const std::string file = dir_->File("list.txt");
    WriteBytes(file, bytes.toStdString());
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
    Click(Find<QPushButton>(f2(), "Open"));
    if (!openMessage.isEmpty()) {
        QCOMPARE(TakeErrors(), QStringList{openMessage});
        ExpectShown(before);
        return;
    }
    QCOMPARE(TakeErrors(), QStringList());
    // Open adds the loaded names after those already listed; it does not replace them.
    QCOMPARE(Items(List1(f2())), before.list1 + names);
    QCOMPARE(ReadBytes(saved_), std::string(SavedTable));

    // OK builds the teams from the whole list: the two teams shown before, then the loaded names.
    const Shown loaded = Capture();
    Click(Find<QPushButton>(f2(), "BOk"));
    if (!okMessage.isEmpty()) {
        QCOMPARE(TakeErrors(), QStringList{okMessage});
        // Compared with the state after Open, not with "before": a refused OK must keep the loaded
        // names in the list so that the user can correct them.
        ExpectShown(loaded);
        return;
    }
    QCOMPARE(TakeErrors(), QStringList());
    const QStringList all = before.list1 + names;
    QCOMPARE(windows_->tournament.Store().TeamCount, static_cast<int>(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        // Compares position by position, so the order of the teams is checked as well as their
        // names.
        QCOMPARE(ToQString(windows_->tournament.Store().Teams[static_cast<std::size_t>(i)].nazv), all[i]);
    }
}

// File names no file can have: Table > Open, Table > Save as and the team list window's Open and
// Save (which asks for a name, since the current one is the table's).
void BadInputsTest::BadFileNames_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
    // "saved.txt/x.txt" uses a plain file as if it were a folder.
    const QString missing = "missing.txt", folder = "a folder", tooLong = QString(300, 'n'),
                  belowFile = "saved.txt/x.txt", vanished = "vanished/t.txt";
    // The folder exists and only the file is missing, hence "File not found."; when the folder
    // itself is gone, as in the vanished row, the message is "Invalid filename."
    QTest::newRow("open: missing file") << "N5" << missing << "File not found.";
    QTest::newRow("open: a folder") << "N5" << folder << "File access denied.";
    QTest::newRow("open: name too long") << "N5" << tooLong << "Invalid filename.";
    QTest::newRow("open: below a plain file") << "N5" << belowFile << "Invalid filename.";
    QTest::newRow("open: folder vanished") << "N5" << vanished << "Invalid filename.";
    QTest::newRow("save as: a folder") << "N7" << folder << "File access denied.";
    QTest::newRow("save as: name too long") << "N7" << tooLong << "Invalid filename.";
    QTest::newRow("save as: below a plain file") << "N7" << belowFile << "Invalid filename.";
    QTest::newRow("save as: folder vanished") << "N7" << vanished << "Invalid filename.";
    QTest::newRow("team list open: missing file") << "Open" << missing << "File not found.";
    QTest::newRow("team list open: a folder") << "Open" << folder << "File access denied.";
    QTest::newRow("team list open: name too long") << "Open" << tooLong << "Invalid filename.";
    QTest::newRow("team list save: a folder") << "Save" << folder << "File access denied.";
    QTest::newRow("team list save: below a plain file") << "Save" << belowFile << "Invalid filename.";
}

void BadInputsTest::BadFileNames() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, message);

    fs::create_directory(dir_->Path() / "a folder");
    // A folder that was there when the file was chosen and is gone when the file is used.
    fs::create_directory(dir_->Path() / "vanished");
    // The file is really written before its folder is removed, so the path was a valid one up to
    // that moment.
    WriteBytes(dir_->File("vanished/t.txt"), SavedTable);
    fs::remove_all(dir_->Path() / "vanished");

    const bool teamList = command == "Open" || command == "Save";
    // Has to come before the capture, since opening the team list window may itself change what
    // its list shows.
    if (teamList) {
        Click(Find<QPushButton>(f1(), "Button2"));
    }
    const Shown before = Capture();
    RunFileCommand(command, dir_->File(name.toStdString()));
    QCOMPARE(TakeErrors(), QStringList{message});
    // A failed save keeps the chosen name, so that the next Save tries it again; nothing else changes.
    ExpectShown(before, command != "N7" && command != "Save");
    // A refused save must not leave anything behind inside the folder that was chosen as the file.
    QVERIFY(fs::is_empty(dir_->Path() / "a folder"));
}

// A pipe, a socket or an endless device chosen in a dialog: refused at once with a message naming
// it, instead of a window frozen on a reader that never comes or memory filled by endless bytes.
void BadInputsTest::PathsThatAreNotFiles_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("path"); // "fifo" and "socket" are made in the test folder
    QTest::addColumn<QString>("message");
    // %2 is the kind of thing and is filled in by the row; %1 is the path, which is known only
    // when the test runs. Passing "%1" as the first argument of arg puts the marker back, so the
    // test can fill it in later.
    const QString cannotOpen = QStringLiteral("Файл \"%1\" нельзя открыть: это %2, а не обычный файл.");
    const QString cannotSave = QStringLiteral("В \"%1\" нельзя сохранить: это %2, а не обычный файл.");
    const QString pipe = QStringLiteral("именованный канал"), socket = QStringLiteral("сокет"),
                  device = QStringLiteral("устройство");
    QTest::newRow("open: a pipe") << "N5"
                                  << "fifo" << cannotOpen.arg("%1", pipe);
    QTest::newRow("open: a socket") << "N5"
                                    << "socket" << cannotOpen.arg("%1", socket);
    // Reading this device never reaches an end, so the refusal has to come before the content is
    // read.
    QTest::newRow("open: /dev/zero") << "N5"
                                     << "/dev/zero" << cannotOpen.arg("%1", device);
    QTest::newRow("open: /dev/urandom") << "N5"
                                        << "/dev/urandom" << cannotOpen.arg("%1", device);
    QTest::newRow("team list open: a pipe") << "Open"
                                            << "fifo" << cannotOpen.arg("%1", pipe);
    QTest::newRow("team list open: /dev/zero") << "Open"
                                               << "/dev/zero" << cannotOpen.arg("%1", device);
    QTest::newRow("save as: a pipe") << "N7"
                                     << "fifo" << cannotSave.arg("%1", pipe);
    QTest::newRow("save as: a socket") << "N7"
                                       << "socket" << cannotSave.arg("%1", socket);
    QTest::newRow("team list save: a pipe") << "Save"
                                            << "fifo" << cannotSave.arg("%1", pipe);
    // These kept nothing of what was saved while the games counted as saved.
    const QString kernelFile = QStringLiteral("служебный файл ядра");
    QTest::newRow("save as: /dev/null") << "N7"
                                        << "/dev/null" << cannotSave.arg("%1", device);
    QTest::newRow("save as: /dev/zero") << "N7"
                                        << "/dev/zero" << cannotSave.arg("%1", device);
    QTest::newRow("team list save: /dev/null") << "Save"
                                               << "/dev/null" << cannotSave.arg("%1", device);
    // Linux reports files under /proc as regular files, so the file type alone does not tell this
    // one from an ordinary file; the message expects it to be recognised all the same.
    QTest::newRow("open: /proc/cpuinfo") << "N5"
                                         << "/proc/cpuinfo" << cannotOpen.arg("%1", kernelFile);
    QTest::newRow("team list open: /proc/cpuinfo") << "Open"
                                                   << "/proc/cpuinfo" << cannotOpen.arg("%1", kernelFile);
}

void BadInputsTest::PathsThatAreNotFiles() {
    QFETCH(QString, command);
    QFETCH(QString, path);
    QFETCH(QString, message);

    // The object is kept until the end of the test because it stands for the pipe or socket that
    // the path leads to.
    const std::unique_ptr<SpecialPath> special = MakeSpecialPath(*dir_, path.toStdString());
    // Null means that this system cannot offer such a path; the row is then skipped, not failed.
    if (!special) {
        QSKIP("no such thing in this system's file system");
    }
    const std::string target = special->Path();
    if (command == "Open" || command == "Save") {
        Click(Find<QPushButton>(f1(), "Button2"));
    }
    const Shown before = Capture();
    // Started right before the command, so the time covers the queued dialog answer, the refusal
    // and its message, but not the setup.
    QElapsedTimer timer;
    timer.start();
    RunFileCommand(command, target);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // Fills in the %1 that the data row left in the message, now that the full path is known.
    QCOMPARE(TakeErrors(), QStringList{message.arg(QString::fromStdString(target))});
    // After a save command the current file name is left out of the comparison, as in
    // BadFileNames.
    ExpectShown(before, command != "N7" && command != "Save");
}

// Recording a game that cannot be recorded changes nothing: not the store, not the cross table,
// not the final table, and not the saved file.
void BadInputsTest::RecordBadGame_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("loser");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("scoreKeys");
    QTest::addColumn<QString>("message");

    const QByteArray saved(SavedTable);
    const QString home = QString::fromUtf8("на своём"), neutral = QString::fromUtf8("на нейтральном");
    // No keys are typed, so the score stays blank and unchanged; it is the conversion of the empty
    // number that fails.
    QTest::newRow("blank score, edit never touched") << saved << "North"
                                                     << "South" << home << ""
                                                     << "'' is not a valid integer value.";
    // Only the 3 is typed, so the second number is blank. The message expected is the one for an
    // empty number, not the edit's own refusal.
    QTest::newRow("half-blank score") << saved << "North"
                                      << "South" << neutral << " 3"
                                      << "'' is not a valid integer value.";
    QTest::newRow("unknown winner") << saved << QString::fromUtf8("Нет такой") << "South" << home << " 3 1"
                                    << QString::fromUtf8("Команда \"Нет такой\" не найдена в таблице.");
    // Team names are compared with regard to case: "south" is not South.
    QTest::newRow("unknown loser, differing only in case")
        << saved << "North"
        << "south" << home << " 3 1" << QString::fromUtf8("Команда \"south\" не найдена в таблице.");
    // The score and both names are fine; the bad value is in the winner's stored points, to which
    // the win would be added.
    QTest::newRow("points not a number") << QByteArray("1|A||0|0|x|\r\n2|B||0|0|0|\r\n") << "A"
                                         << "B" << home << " 1 0"
                                         << "'x' is not a valid integer value.";
    // Here the bad value belongs to the loser, so a half-done recording would show as a changed
    // winner in the comparison.
    QTest::newRow("goals too big to be a number")
        << QByteArray("1|A||0|0|0|\r\n2|B||99999999999|0|0|\r\n") << "A"
        << "B" << home << " 1 0"
        << "'99999999999' is not a valid integer value.";
    // A has 2147483647 goals and scores one more; the sum does not fit a 32-bit integer and has to
    // be reported, not wrapped round to a negative number.
    QTest::newRow("goals past the largest number")
        << QByteArray("1|A||2147483647|0|0|\r\n2|B||0|0|0|\r\n") << "A"
        << "B" << neutral << " 1 0"
        << QString::fromUtf8("Сумма 2147483647 и 1 выходит за пределы целого числа.");
}

void BadInputsTest::RecordBadGame() {
    QFETCH(QByteArray, table);
    QFETCH(QString, winner);
    QFETCH(QString, loser);
    QFETCH(QString, field);
    QFETCH(QString, scoreKeys);
    QFETCH(QString, message);

    // init() has already opened the good table, so only the rows with a table of their own need a
    // file.
    if (table != QByteArray(SavedTable)) {
        const std::string file = dir_->File("edited.txt");
        WriteBytes(file, table.toStdString());
        QCOMPARE(OpenTable(file), QStringList());
    }
    // Taken after the row's own table is open, so the comparison covers the recording alone.
    const Shown before = Capture();
    // Label6 is not part of Shown, so its text is kept and compared separately.
    const QString label6 = Find<HistoryLabel>(f1(), "Label6")->text();
    RecordByKeys(f1(), winner, loser, field, scoreKeys);
    QCOMPARE(TakeErrors(), QStringList{message});
    ExpectShown(before);
    QCOMPARE(Find<HistoryLabel>(f1(), "Label6")->text(), label6);
}

// Characters that Windows-1251 has no byte for never get into a name, where they would have to be
// dropped or replaced on the way to the file.
void BadInputsTest::TextOutsideTheCodePageCannotBeTyped() {
    Click(Find<QPushButton>(f1(), "Button2"));
    // Emptied first, so that the comparison sees only the typed characters.
    Find<QLineEdit>(f2(), "Edit1")->clear();
    // Windows-1251 has no byte for ü or 日, so both are left out, while € has one and stays:
    // "Zrich€".
    TypeText(Find<QLineEdit>(f2(), "Edit1"), QString::fromUtf8("Zü日rich€"));
    QCOMPARE(Find<QLineEdit>(f2(), "Edit1")->text(), QString::fromUtf8("Zrich€"));
    // The team box of the main window has to filter in the same way; ö is left out and "Nrth"
    // remains.
    TypeInto(Find<QComboBox>(f1(), "CB1"), QString::fromUtf8("Nörth"));
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), QStringLiteral("Nrth"));
    QCOMPARE(TakeErrors(), QStringList());
}

// The team list window's Open puts its names into the store, and a name holding "|" would come
// back from a saved table cut in two, with its history and goals taken from the pieces: such a
// table is refused and nothing is written.
void BadInputsTest::ATableSavedAfterATeamListOpenReadsBackTheSameTeams() {
    const std::string list = dir_->File("list.txt");
    WriteBytes(list, "A|B\r\nC\r\n");
    Click(Find<QPushButton>(f1(), "Button2"));
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(list));
    Click(Find<QPushButton>(f2(), "Open"));
    // Open itself accepts the bar; the refusal comes only at the save.
    QCOMPARE(TakeErrors(), QStringList());

    const std::string table = dir_->File("from-list.txt");
    // Queues the name for the dialog that the save brings up.
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(table));
    ClickMenu(f1(), "N6");
    QCOMPARE(TakeErrors(),
             QStringList{QString::fromUtf8("Таблицу нельзя сохранить: у команды \"A|B\" в данных есть "
                                           "символ \"|\", который разрушил бы файл таблицы.")});
    // The table must be checked before the file is created, so not even an empty file may exist.
    QVERIFY(!fs::exists(table));
    QCOMPARE(ReadBytes(saved_), std::string(SavedTable));
}

void BadInputsTest::EveryByteShowsAsItsCharacterAndComesBack() {
    std::string bytes;
    // The bytes are added in the order of their values, so the position in the string equals the
    // byte and shown.at(0xC0) is the character for byte 0xC0.
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    const QString shown = ToQString(bytes);
    const std::string utf8 = Cp1251ToUtf8(bytes);
    // The two ways from bytes to text, directly and through UTF-8, must agree for all 256 values.
    QCOMPARE(shown, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QCOMPARE(shown.size(), qsizetype(256));
    QCOMPARE(shown.at(0xC0), QChar(0x0410));
    QCOMPARE(shown.at(0xB9), QChar(0x2116));
    // Windows-1251 assigns no character to byte 0x98; it is shown as the code point of the same
    // number, so that it can be turned back into the byte.
    QCOMPARE(shown.at(0x98), QChar(0x0098));
    // The way back must give the same 256 bytes, otherwise opening and saving a file could change
    // its names.
    QCOMPARE(ToCp1251(shown), bytes);
    // Seven characters too many are cut off, leaving exactly ShownTextLimit; byte 0xE9 is shown as
    // U+0439.
    QCOMPARE(ToShownQString(std::string(ShownTextLimit + 7, '\xE9')),
             QString(qsizetype(ShownTextLimit), QChar(0x0439)));
    // QString tells a null string from an empty one; empty bytes must give the empty kind.
    QVERIFY(!ToQString("").isNull());
    QVERIFY(ToQString("").isEmpty());
}

KORVALEN_UI_TEST_MAIN(BadInputsTest)
#include "tst_bad_inputs.moc"
