// Table > "Экспорт…" and "Печать…" with answered dialogs, and the PDF of a big table read back.

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>

#include "export/TableExport.h"
#include "model/Errors.h"
#include "support/FailingWriter.h"
#include "support/SpecialPaths.h"
#include "support/TempDir.h"
#include "season/SeasonTables.h"
#include "support/ProgramRun.h"
#include "support/UiTestSupport.h"
#include "ui/desktop/CommandLine.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/Text.h"
#include "ui/export/ExportCommands.h"
#include "ui/export/PrintPreview.h"
#include "ui/export/TablePrinter.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// These texts are handed over as the filter picked in the dialog, and the format follows from
// them, so they have to match the filters the export dialog offers letter for letter.
const QString CsvFilter = QStringLiteral("Итоговая таблица CSV (*.csv)");
const QString HtmlFilter = QStringLiteral("Веб-страница HTML (*.html)");
const QString PdfFilter = QStringLiteral("Документ PDF (*.pdf)");

// The text pdftotext finds on `page` of `pdf`, or nullopt when the tool is missing.
std::optional<QString> PdfPageText(const QString& pdf, int page) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        // A missing tool gives nullopt, on which the callers skip the rest of their checks. A run
        // that fails gives an empty text further down instead, so it makes the test fail and does
        // not hide behind a skip.
        return std::nullopt;
    }
    QProcess process;
    const QString number = QString::number(page);
    // The first and last page are the same number, which limits the text to that page, and the
    // final "-" sends it to standard output.
    process.start(tool,
                  {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Two teams, one home game of North against South, as the table file holds it.
const char* const TwoTeamTable = "1|North|\\South! 2:1 \\|2|1|3|\r\n"
                                 "2|South||1|2|0|\r\n";

// Names of 40 teams long enough that the cross table needs more than one page across.
std::vector<std::string> FortyNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i) {
        // Cp() gives the words in the code page the core works with; the digits are ASCII and have
        // the same bytes there.
        names.push_back(Cp("Команда ") + std::to_string(i));
    }
    return names;
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dirHolder_ = std::make_unique<TempDir>();
        windows_ = std::make_unique<Windows>();
    }
    void cleanup() {
        // The windows are released while the folder with their files still exists.
        windows_.reset();
        dirHolder_.reset();
    }

    void ItemsFollowTheFourTableItems();
    void FilterChoosesTheFormatAndAddsTheExtension_data();
    void FilterChoosesTheFormatAndAddsTheExtension();
    void ExportChangesNeitherTournamentNorItsModifiedState();
    void CancelledExportWritesNothing();
    void FolderChosenIsAccessDeniedAndNothingIsWritten();
    void FailedWriteKeepsTheOldExport();
    void PrintPreviewShowsBothTablesAndPrints();
    void CancelledPreviewPrintsNothing();
    void PrintFromTheMenuOffersTheStandingsAndTheSchedule_data();
    void PrintFromTheMenuOffersTheStandingsAndTheSchedule();
    void FortyTeamPdfHasTheNamesOnPageTwo();
    void TallWideTableRepeatsHeaderRowAndNamesOnEveryPage();
    void ParseExport_data();
    void ParseExport();
    void ProgramExportsWithoutDisplay_data();
    void ProgramExportsWithoutDisplay();
    void ProgramExportsTheStandingsAndTheGamesToPlay();
    void AWindowsExportFilterGivesTheStandingsOrTheSchedule();
    void ProgramFailureWritesNothing_data();
    void ProgramFailureWritesNothing();
    void ProgramRefusesToExportOntoItsInput_data();
    void ProgramRefusesToExportOntoItsInput();
    void ExportOntoTheOpenFileIsRefused_data();
    void ExportOntoTheOpenFileIsRefused();

private:
    TForm1& f1() { return windows_->f1(); }
    // Two teams, one game, the standings shown; unsaved.
    void PlayOneGame() {
        // The teams have to be confirmed before a game between them can be entered, and the
        // standings are filled last so that they include it.
        Click(Find<QPushButton>(f1(), "Button2"));
        ConfirmTeams(windows_->f2(), {"Урал", "Зенит"});
        RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 21");
        Click(Find<QPushButton>(f1(), "Button1"));
        QCOMPARE(TakeErrors(), QStringList());
    }
    QString File(const char* name) { return QString::fromStdString(dirHolder_->File(name)); }
    std::unique_ptr<TempDir> dirHolder_;
    std::unique_ptr<Windows> windows_;
};

void ExportTest::ItemsFollowTheFourTableItems() {
    auto* menu = f1().findChild<QMenu*>(QStringLiteral("N1"));
    QVERIFY(menu);
    QStringList names;
    QStringList captions;
    for (QAction* action : menu->actions()) {
        names << action->objectName();
        captions << action->text();
    }
    // Whatever other items follow, these come first and in this order.
    QVERIFY(names.size() >= 6);
    // The tests below click these items by object name: N13 is the export and N14 the print
    // command.
    QCOMPARE(names.mid(0, 6), QStringList({"N10", "N5", "N6", "N7", "N13", "N14"}));
    QCOMPARE(captions.mid(0, 6),
             QStringList({"Новая", "Открыть", "Сохранить", "Сохранить как", "Экспорт…", "Печать…"}));
}

// The chosen filter decides the format, and its extension is added unless the name already ends in
// it, in any letter case. Another format's extension is taken as part of the name: "cup.html" with
// the PDF filter becomes "cup.html.pdf".
void ExportTest::FilterChoosesTheFormatAndAddsTheExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::newRow("csv added") << "standings" << CsvFilter << "standings.csv";
    QTest::newRow("csv kept in any case") << "standings.CSV" << CsvFilter << "standings.CSV";
    QTest::newRow("html added") << "cup" << HtmlFilter << "cup.html";
    QTest::newRow("pdf added") << "cup" << PdfFilter << "cup.pdf";
    QTest::newRow("other extension kept, format's added") << "cup.html" << PdfFilter << "cup.html.pdf";
}

void ExportTest::FilterChoosesTheFormatAndAddsTheExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    PlayOneGame();
    // The bytes from toUtf8() are a temporary that lasts until the end of the full expression,
    // long enough for File() to read them.
    FileDialog::TheSeam().QueueAnswer(File(typed.toUtf8().constData()), filter);
    ClickMenu(f1(), "N13");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(FileDialog::TheSeam().LastAsked().objectName, QStringLiteral("ExportDialog"));
    QVERIFY2(QFile::exists(File(written.toUtf8().constData())), qPrintable(written));
    const std::string bytes = ReadBytes(dirHolder_->File(written.toUtf8().constData()));
    // The CSV is compared whole with what FormatCsv() makes of the second grid. The web page is
    // searched for both titles and a team in UTF-8, though the core keeps its texts in code page
    // 1251. For the PDF only the signature at the start is checked.
    if (filter == CsvFilter) {
        QCOMPARE(QByteArray::fromStdString(bytes),
                 QByteArray::fromStdString(FormatCsv(windows_->tournament.SG2())));
    } else if (filter == HtmlFilter) {
        QVERIFY(bytes.find(">Начальная таблица</h2>") != std::string::npos);
        QVERIFY(bytes.find(">Итоговая турнирная таблица</h2>") != std::string::npos);
        QVERIFY(bytes.find("<td>Урал</td>") != std::string::npos);
    } else {
        QCOMPARE(QByteArray::fromStdString(bytes.substr(0, 5)), QByteArray("%PDF-"));
    }
    // The next export starts with the name and the filter chosen now.
    QCOMPARE(ExportDialog().SelectedFilter(), filter);
}

void ExportTest::ExportChangesNeitherTournamentNorItsModifiedState() {
    PlayOneGame();
    // The game has not been saved, so the tournament starts out modified, and an export that
    // cleared the mark would show below.
    QVERIFY(windows_->tournament.IsModified());
    const auto sg = RowTexts(windows_->tournament.SG(), 1);
    const auto sg2 = RowTexts(windows_->tournament.SG2(), 1);
    const std::string history = windows_->tournament.Store().Teams[0].igry;
    // One typed name serves all three filters, since the added extension keeps the files apart:
    // out.csv, out.html and out.pdf.
    for (const QString& filter : {CsvFilter, HtmlFilter, PdfFilter}) {
        FileDialog::TheSeam().QueueAnswer(File("out"), filter);
        ClickMenu(f1(), "N13");
    }
    // The preview is cancelled, so what is tested is that preparing the tables for it alters
    // nothing.
    PrintPreview::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N14");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(windows_->tournament.IsModified());
    // The export must not take its own file for the tournament's: the name is still empty after
    // three exports.
    QVERIFY(windows_->tournament.FileName().empty());
    QCOMPARE(RowTexts(windows_->tournament.SG(), 1), sg);
    QCOMPARE(RowTexts(windows_->tournament.SG2(), 1), sg2);
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, history);

    // A saved table stays saved.
    FileDialog::TheSeam().QueueAnswer(File("cup.txt"));
    ClickMenu(f1(), "N7");
    QVERIFY(!windows_->tournament.IsModified());
    // out.csv is there from the loop above, so this export replaces an existing file, and it must
    // not mark the saved table as modified.
    FileDialog::TheSeam().QueueAnswer(File("out"), CsvFilter);
    ClickMenu(f1(), "N13");
    QVERIFY(!windows_->tournament.IsModified());
    QCOMPARE(QString::fromStdString(windows_->tournament.FileName()), File("cup.txt"));
}

void ExportTest::CancelledExportWritesNothing() {
    PlayOneGame();
    // An empty answer stands for a dialog that was cancelled.
    FileDialog::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N13");
    QCOMPARE(TakeErrors(), QStringList());
    // The folder is new for this test and nothing was saved in it, so a file found here could only
    // come from the export.
    QVERIFY(QDir(QString::fromStdString(dirHolder_->Path().string())).isEmpty());
}

void ExportTest::FolderChosenIsAccessDeniedAndNothingIsWritten() {
    PlayOneGame();
    // The folder's name already ends in the filter's extension, so nothing is added to it and the
    // export aims at the folder itself.
    QVERIFY(QDir().mkdir(File("box.csv")));
    FileDialog::TheSeam().QueueAnswer(File("box.csv"), CsvFilter);
    ClickMenu(f1(), "N13");
    QCOMPARE(TakeErrors(), QStringList({"File access denied."}));
    QVERIFY(QDir(File("box.csv")).isEmpty());
}

void ExportTest::FailedWriteKeepsTheOldExport() {
    PlayOneGame();
    const std::string path = dirHolder_->File("standings.html");
    WriteBytes(path, "old export");
    const FailingWriter full(10, DiskFullSystemError());
    try {
        // WriteExport() is called directly because the menu command offers no way to pass a writer
        // of one's own. The system's error from that writer has to come out as an IoError with the
        // code and text checked below.
        WriteExport(path, ExportFormat::Html, DocumentOf(windows_->tournament, ExportTables::Both), full);
        // Reached only when nothing was thrown.
        QFAIL("a full disk must fail the export");
    } catch (const IoError& error) {
        QCOMPARE(error.Code(), 101);
        QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("Disk full"));
    }
    // The old bytes survive a write that failed, so the new content must not go straight into the
    // existing file.
    QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), QByteArray("old export"));
    // Hidden files are listed too, so a temporary file left behind by the failed write would be
    // found.
    QCOMPARE(QDir(QString::fromStdString(dirHolder_->Path().string())).entryList(QDir::Files | QDir::Hidden),
             QStringList({"standings.html"}));
}

void ExportTest::PrintPreviewShowsBothTablesAndPrints() {
    PlayOneGame();
    const QString printed = File("printed.pdf");
    // The answer is the file that receives the printed pages, which lets the test read them back
    // without a printer.
    PrintPreview::TheSeam().QueueAnswer(printed);
    ClickMenu(f1(), "N14");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(PrintPreview::TheSeam().LastAsked(), 2);
    QVERIFY(QFile::exists(printed));
    const std::optional<QString> page1 = PdfPageText(printed, 1);
    if (!page1) {
        // The checks above need no tool, so they have already run where the text of the pages
        // cannot be read.
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    QVERIFY2(page1->contains(QStringLiteral("Начальная таблица")), qPrintable(*page1));
    QVERIFY(page1->contains(QStringLiteral("Урал")));
    // The second table starts on a page of its own.
    QVERIFY(PdfPageText(printed, 2)->contains(QStringLiteral("Итоговая турнирная таблица")));
}

void ExportTest::CancelledPreviewPrintsNothing() {
    PlayOneGame();
    PrintPreview::TheSeam().QueueAnswer(std::nullopt);
    ClickMenu(f1(), "N14");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(PrintPreview::TheSeam().LastAsked(), 2);
    // Counts previews that came up with no answer waiting; zero means the queued cancel was the
    // one taken.
    QCOMPARE(PrintPreview::TheSeam().UnansweredCount(), 0);
    QVERIFY(QDir(QString::fromStdString(dirHolder_->Path().string())).isEmpty());
}

// Choice 0 prints both grids, 1 the standings, and 2 the schedule if the tournament has one,
// otherwise the games still to play. The last two rows therefore share the choice and differ only
// in the schedule flag.
void ExportTest::PrintFromTheMenuOffersTheStandingsAndTheSchedule_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("schedule");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    // The titles of the two grids, which must be absent when another table is chosen.
    const QStringList tables{"Начальная таблица", "Итоговая турнирная таблица"};
    // The final table comes on page 2.
    QTest::newRow("both tables") << 0 << false << QStringList{"Начальная таблица", "Урал"}
                                 << QStringList{"Место", "Соперник"};
    QTest::newRow("standings") << 1 << false << QStringList{"Турнирная таблица", "Место", "Разница", "Урал"}
                               << tables;
    // Of three teams only Урал and Зенит have met, so both remaining games are against Ротор, and
    // Зенит and Ротор must both appear.
    QTest::newRow("games to play") << 2 << false
                                   << QStringList{"Игры, которые осталось сыграть", "Соперник", "Зенит", "Ротор"}
                                   << tables;
    QTest::newRow("schedule") << 2 << true << QStringList{"Расписание", "Тур", "Хозяева", "Гости"} << tables;
}

void ExportTest::PrintFromTheMenuOffersTheStandingsAndTheSchedule() {
    QFETCH(int, choice);
    QFETCH(bool, schedule);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    Click(Find<QPushButton>(f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит", "Ротор"});
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 21");
    // Making the schedule is what turns choice 2 from the list of remaining games into the rounds.
    if (schedule) {
        windows_->tournament.MakeSchedule(false);
    }
    const QString printed = File("printed.pdf");
    PrintPreview::TheSeam().QueueAnswer(PrintAnswer(printed, choice));
    ClickMenu(f1(), "N14");
    QCOMPARE(TakeErrors(), QStringList());
    QVERIFY(QFile::exists(printed));
    const std::optional<QString> page1 = PdfPageText(printed, 1);
    if (!page1) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    for (const QString& text : shown) {
        QVERIFY2(page1->contains(text), qPrintable(text + QStringLiteral(" in ") + *page1));
    }
    // Looking for what must be absent catches a choice that is ignored, since the team names alone
    // appear in more than one of the tables.
    for (const QString& text : notShown) {
        QVERIFY2(!page1->contains(text), qPrintable(text + QStringLiteral(" in ") + *page1));
    }
}

void ExportTest::FortyTeamPdfHasTheNamesOnPageTwo() {
    Tournament t;
    const std::vector<std::string> names = FortyNames();
    t.ApplyTeamList(names);
    for (int i = 0; i < 40; ++i) {
        // Every team is at home to the next one, and the last to the first, since (39 + 1) % 40 is
        // 0. That makes 40 games, with one at home and one away for each team.
        t.RecordGame({names[i], names[(i + 1) % 40], FieldHomeText(), "12:10"});
    }
    t.ShowStandings();
    int pages = 0;
    // The page count comes back through the second argument and is used below to check the total
    // printed on the page.
    const std::string pdf = FormatPdf(DocumentOf(t, ExportTables::Cross), &pages);
    QCOMPARE(QByteArray::fromStdString(pdf.substr(0, 5)), QByteArray("%PDF-"));
    // With a single page there would be no continuation to look at, so the checks on page 2 need
    // this one first.
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
    const std::string path = dirHolder_->File("cross.pdf");
    WriteBytes(path, pdf);
    const std::optional<QString> page2 = PdfPageText(QString::fromStdString(path), 2);
    if (!page2) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    // The second page continues the table to the right: the header row and the names again.
    QVERIFY2(page2->contains(QStringLiteral("Команда 40")), qPrintable(*page2));
    // Names from the middle and the end of the list are looked for, so the whole column of names
    // has to be repeated and not just its beginning.
    QVERIFY(page2->contains(QStringLiteral("Команда 21")));
    QVERIFY(page2->contains(QStringLiteral("Начальная таблица")));
    QVERIFY(page2->contains(QStringLiteral("Страница 2 из %1").arg(pages)));
    // A score on this page shows that it carries cells of the table beside the repeated names.
    QVERIFY(page2->contains(QStringLiteral("12:10")));
}

void ExportTest::TallWideTableRepeatsHeaderRowAndNamesOnEveryPage() {
    // 90 teams: more rows than a page holds and more columns than a page is wide.
    std::vector<std::string> names;
    for (int i = 1; i <= 90; ++i) {
        // The numbers are padded to two digits, as "Т01", because the pages are searched for parts
        // of text: an unpadded "Т1" would also be found inside "Т10".
        names.push_back(QStringLiteral("Т%1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
        // toStdString() gives UTF-8, while the core expects code page 1251, so the name is
        // converted before it is handed over.
        names.back() = ToCp1251(QString::fromStdString(names.back()));
    }
    Tournament t;
    t.ApplyTeamList(names);
    int pages = 0;
    const std::string path = dirHolder_->File("tall.pdf");
    WriteBytes(path, FormatPdf(DocumentOf(t, ExportTables::Cross), &pages));
    // The tool is looked for once here. PdfPageText() gives nullopt only when it is missing, so
    // the loop below can use the result without checking again.
    if (!PdfPageText(QString::fromStdString(path), 1)) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    std::vector<int> pagesOfTeam(90, 0);
    bool sawLaterBand = false;
    for (int page = 1; page <= pages; ++page) {
        const QString text = *PdfPageText(QString::fromStdString(path), page);
        QVERIFY2(text.contains(QStringLiteral("№")) && text.contains(QStringLiteral("Команда")),
                 qPrintable(QStringLiteral("page %1 lacks the header row").arg(page)));
        for (int i = 0; i < 90; ++i) {
            // No game is recorded, so a name cannot turn up in a score. A page counts at most once
            // for a team, however often the name stands on it.
            if (text.contains(QStringLiteral("Т%1").arg(i + 1, 2, 10, QLatin1Char('0')))) {
                ++pagesOfTeam[i];
            }
        }
        // A page that has the last team but not the first belongs to a lower band of rows, which
        // shows that the table was split downwards too.
        sawLaterBand =
            sawLaterBand || (text.contains(QStringLiteral("Т90")) && !text.contains(QStringLiteral("Т01")));
    }
    QVERIFY(sawLaterBand);
    // Every name is on every page across of its band, and the bands split the pages evenly.
    QVERIFY(pagesOfTeam[0] >= 2);
    for (int i = 0; i < 90; ++i) {
        // Suppose the table takes 3 pages across and 2 bands down: that makes 6 pages, each name
        // is found on 3 of them, 6 is more than 3, and 6 % 3 is 0. A page without its names, or a
        // band with fewer pages, would upset one of these checks.
        QCOMPARE(pagesOfTeam[i], pagesOfTeam[0]);
    }
    QVERIFY(pages > pagesOfTeam[0]);
    QCOMPARE(pages % pagesOfTeam[0], 0);
}

void ExportTest::ParseExport_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("tables");
    // The enum values travel through the data columns as int, so no metatype has to be declared
    // for them.
    const int csv = int(ExportFormat::Csv);
    const int html = int(ExportFormat::Html);
    const int pdf = int(ExportFormat::Pdf);
    const int cross = int(ExportTables::Cross);
    // `final` is special only in class and function declarations, so it can name a variable.
    const int final = int(ExportTables::Final);
    const int both = int(ExportTables::Both);
    // The first argument is the program's own name, as in main(). The rows put the options before
    // and after the table file, use both "--export x" and "--export=x", and give an extension in
    // capitals. Without --table, CSV takes the final table and the web page takes both.
    QTest::newRow("csv: final by default")
        << QStringList{"korvalen", "--export", "s.csv", "t.txt"} << csv << final;
    QTest::newRow("csv: cross") << QStringList{"korvalen", "--table", "cross", "--export", "s.csv", "t.txt"}
                                << csv << cross;
    QTest::newRow("html: both by default")
        << QStringList{"korvalen", "t.txt", "--export=s.HTM"} << html << both;
    QTest::newRow("pdf: final") << QStringList{"korvalen", "--export", "s.pdf", "--table=final", "t.txt"}
                                << pdf << final;
}

void ExportTest::ParseExport() {
    QFETCH(QStringList, arguments);
    QFETCH(int, format);
    QFETCH(int, tables);
    const CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(line.action, CommandLine::Action::Export);
    QCOMPARE(int(line.exportFormat), format);
    QCOMPARE(int(line.exportTables), tables);
    // Relative names are resolved against the current folder when the line is parsed, so a later
    // change of folder cannot redirect them.
    QCOMPARE(line.tableFile, QDir::current().absoluteFilePath("t.txt"));
    QVERIFY(QFileInfo(line.exportFile).isAbsolute());
}

void ExportTest::ProgramExportsWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("expected"); // the whole file, or its first bytes for PDF
    // The cross table in store order; the standings, computed as the button does, put B first.
    QTest::newRow("csv: final") << QStringList{"--export", "standings.csv", "cup.txt"} << "standings.csv"
                                << QByteArray("\xEF\xBB\xBF№,Команда,1,2,М,О\r\n1,B,,2:1,2:1,3\r\n"
                                              "2,A,,,1:2,0\r\n");
    // In store order B is row 2 and A is column 1, so the same 2:1 now stands under 1.
    QTest::newRow("csv: cross") << QStringList{"--export", "cross.csv", "--table", "cross", "cup.txt"}
                                << "cross.csv"
                                << QByteArray("\xEF\xBB\xBF№,Команда,1,2,М,О\r\n1,A,,,1:2,0\r\n"
                                              "2,B,2:1,,2:1,3\r\n");
    QTest::newRow("pdf") << QStringList{"--export", "cup.pdf", "cup.txt"} << "cup.pdf" << QByteArray("%PDF-");
}

void ExportTest::ProgramExportsWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QByteArray, expected);
    WriteBytes(dirHolder_->File("cup.txt"), "1|A||1|2|0|\r\n2|B|\\A! 2:1 \\|2|1|3|\r\n");
    // The program runs with the temporary folder as its current one, which is why the arguments
    // are bare file names.
    const ProgramRun run = RunProgram(QString::fromStdString(dirHolder_->Path().string()), arguments);
    // Compared before the exit code, so a failure prints what the program said and not just a
    // number.
    QCOMPARE(run.standardError, QString());
    QCOMPARE(run.exitCode, 0);
    const QByteArray bytes =
        QByteArray::fromStdString(ReadBytes(dirHolder_->File(file.toUtf8().constData())));
    QCOMPARE(bytes.left(expected.size()), expected);
    if (file.endsWith(".csv")) {
        // Together with the comparison of the first bytes, equal sizes make this a check of the
        // whole CSV file. A PDF is checked by its signature alone.
        QCOMPARE(bytes.size(), expected.size());
    }
}

void ExportTest::ProgramExportsTheStandingsAndTheGamesToPlay() {
    // B beat A at home; C has not played.
    WriteBytes(dirHolder_->File("three.txt"), "1|A||1|2|0|\r\n2|B|\\A! 2:1 \\|2|1|3|\r\n3|C||0|0|0|\r\n");
    const QString folder = QString::fromStdString(dirHolder_->Path().string());
    ProgramRun run = RunProgram(folder, {"--export", "table.csv", "--table", "standings", "three.txt"});
    QCOMPARE(run.standardError, QString());
    QCOMPARE(run.exitCode, 0);
    // B leads with 3 points. C and A both have none, and C comes second because its goal
    // difference of 0 beats A's -1, although C has not played. The footnote closes the file as a
    // single quoted field.
    const QString table = QString::fromStdString(ReadBytes(dirHolder_->File("table.csv")));
    // The byte order mark is the file's; the text follows it.
    QVERIFY2(table.endsWith(QStringLiteral("Место,Команда,И*,В*,П*,Мячи,Разница,Очки,Последние 5*\r\n"
                                             "1,B,1,1,0,2–1,+1,3,В\r\n2,C,0,0,0,0–0,0,0,\r\n"
                                             "3,A,1,0,1,1–2,-1,0,П\r\n\"") +
                                   ToQString(StandingsFootnote()) + QStringLiteral("\"\r\n")),
             qPrintable(table));

    run = RunProgram(folder, {"--export", "left.csv", "--table", "schedule", "three.txt"});
    QCOMPARE(run.exitCode, 0);
    const std::string left = ReadBytes(dirHolder_->File("left.csv"));
    // A and B have met, so what is left is C against each of them, with the score column empty.
    QCOMPARE(QByteArray::fromStdString(left), QByteArray("\xEF\xBB\xBFКоманда,Соперник,Счёт\r\nA,C,\r\nB,C,\r\n"));

    run = RunProgram(folder, {"--export", "left.html", "--table", "schedule", "three.txt"});
    QCOMPARE(run.exitCode, 0);
    const QString page = QString::fromStdString(ReadBytes(dirHolder_->File("left.html")));
    QVERIFY(page.contains(QStringLiteral("Игры, которые осталось сыграть")));
    // With a table named by --table, the page must hold that one alone and not the two grids it
    // holds by default.
    QVERIFY(!page.contains(QStringLiteral("Начальная таблица")));
    run = RunProgram(folder, {"--export", "table.pdf", "--table", "standings", "three.txt"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(ReadBytes(dirHolder_->File("table.pdf")).starts_with("%PDF-"));
}

void ExportTest::AWindowsExportFilterGivesTheStandingsOrTheSchedule() {
    Click(Find<QPushButton>(f1(), "Button2"));
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит", "Торпедо"});
    ActivateForm1();
    RecordByKeys(f1(), "Зенит", "Урал", "на своём", " 2 1");
    // Without rounds the schedule filter would have only remaining games to give, and the title
    // checked below would differ.
    windows_->tournament.MakeSchedule(false);
    FileDialog::TheSeam().QueueAnswer(File("table"), QStringLiteral("Турнирная таблица CSV (*.csv)"));
    ClickMenu(f1(), "N13");
    const QString table = QString::fromStdString(ReadBytes(dirHolder_->File("table.csv")));
    // The line break in front ties the match to the start of a row: first place, one game, one
    // win, no loss.
    QVERIFY2(table.contains(QStringLiteral("\r\n1,Зенит,1,1,0,")), qPrintable(table));
    FileDialog::TheSeam().QueueAnswer(File("rounds"), QStringLiteral("Расписание HTML (*.html)"));
    ClickMenu(f1(), "N13");
    const QString page = QString::fromStdString(ReadBytes(dirHolder_->File("rounds.html")));
    QVERIFY(page.contains(QStringLiteral("<h2 style=\"color: #000080\">Расписание</h2>")));
    // The whole row of headings is matched, which tells the rounds from the shorter list of
    // remaining games.
    QVERIFY(page.contains(QStringLiteral("<th>Тур</th><th>Хозяева</th><th>Гости</th><th>Счёт</th>")));
    QVERIFY(TakeErrors().isEmpty());
}

// Exit code 1 stands for a run that failed on its files or their content. Code 2 stands for
// arguments that were refused, and those messages end with the hint about --help. The messages are
// compared in full, including the line break at the end.
void ExportTest::ProgramFailureWritesNothing_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // An empty table column means that cup.txt is not written at all.
    QTest::newRow("missing table") << QByteArray() << QStringList{"--export", "out.csv", "missing.txt"} << 1
                                   << "File not found.\n";
    QTest::newRow("points not a number")
        << QByteArray("1|A||1|0|x|\r\n2|B||0|1|0|\r\n") << QStringList{"--export", "out.html", "cup.txt"} << 1
        << "'x' is not a valid integer value.\n";
    // out.pdf is the folder that the test makes before the run, so this export meets a folder
    // where its file should go.
    QTest::newRow("folder as the file")
        << QByteArray(TwoTeamTable) << QStringList{"--export", "out.pdf", "cup.txt"} << 1
        << "File access denied.\n";
    // The format is recognised by the extension alone, so a name ending in .txt is refused before
    // there is anything to write.
    QTest::newRow("unknown format")
        << QByteArray(TwoTeamTable) << QStringList{"--export", "out.txt", "cup.txt"} << 2
        << "korvalen: формат экспорта узнаётся по расширению: .csv, .html или .pdf, а "
           "указано «out.txt».\nСправка: korvalen --help\n";
    QTest::newRow("csv of both")
        << QByteArray(TwoTeamTable) << QStringList{"--export", "out.csv", "--table", "both", "cup.txt"} << 2
        << "korvalen: в файл CSV входит одна таблица: укажите --table cross, final, standings или "
           "schedule.\nСправка: korvalen --help\n";
    QTest::newRow("no table file")
        << QByteArray() << QStringList{"--export", "out.csv"} << 2
        << "korvalen: для экспорта нужен файл таблицы.\nСправка: korvalen --help\n";
    QTest::newRow("bad --table") << QByteArray(TwoTeamTable)
                                 << QStringList{"--export", "out.csv", "--table", "all", "cup.txt"} << 2
                                 << "korvalen: --table принимает cross, final, both, standings или schedule, а "
                                    "указано «all».\n"
                                    "Справка: korvalen --help\n";
    // Without an export there is nothing for the option to choose, so it is refused instead of
    // being silently ignored.
    QTest::newRow("--table alone") << QByteArray(TwoTeamTable) << QStringList{"--table", "cross", "cup.txt"}
                                   << 2
                                   << "korvalen: --table действует только вместе с --export.\n"
                                      "Справка: korvalen --help\n";
}

void ExportTest::ProgramFailureWritesNothing() {
    QFETCH(QByteArray, table);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (!table.isEmpty()) {
        WriteBytes(dirHolder_->File("cup.txt"), table.toStdString());
    }
    // A folder where the export would go: the failed write must neither replace nor fill it.
    QVERIFY(QDir().mkdir(File("out.pdf")));
    const QDir folder(QString::fromStdString(dirHolder_->Path().string()));
    // Listed after the folder out.pdf was made, so it belongs to both listings. Hidden entries are
    // included, so a leftover temporary file would count as a difference.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const ProgramRun run = RunProgram(folder.path(), arguments);
    QCOMPARE(run.standardError, message);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // The listing compares names at the top level only, so the inside of the folder is checked
    // separately.
    QVERIFY(QDir(File("out.pdf")).isEmpty());
}

// The export's file and the table file are one file, under one name or through a link of either
// kind: the export would have replaced the table.
void ExportTest::ProgramRefusesToExportOntoItsInput_data() {
    // The link column steers how the test makes the names; an empty value means that both names
    // are the same and the table is simply renamed.
    QTest::addColumn<QString>("exportName");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("link"); // how the second name is made: "", "symbolic", "hard"
    QTest::newRow("the same name") << "cup.csv"
                                   << "cup.csv"
                                   << "";
    QTest::newRow("the export's name a symbolic link to the table") << "out.csv"
                                                                    << "cup.csv"
                                                                    << "symbolic";
    QTest::newRow("the export's name a hard link of the table") << "out.csv"
                                                                << "cup.csv"
                                                                << "hard";
    QTest::newRow("the table's name a symbolic link to the export") << "cup.html"
                                                                    << "link.txt"
                                                                    << "symbolic";
    QTest::newRow("the table's name a hard link of the export") << "cup.pdf"
                                                                << "link.txt"
                                                                << "hard";
}

void ExportTest::ProgramRefusesToExportOntoItsInput() {
    QFETCH(QString, exportName);
    QFETCH(QString, tableName);
    QFETCH(QString, link);
    const std::string real = dirHolder_->File("cup.txt");
    WriteBytes(real, TwoTeamTable);
    // In the link rows both names are made links to cup.txt, so three names lead to one file and
    // neither argument is the name it was first written under.
    for (const QString& name : {exportName, tableName}) {
        const std::string path = dirHolder_->File(name.toUtf8().constData());
        if (link.isEmpty()) {
            std::filesystem::rename(real, path);
            // The second name equals the first here, and cup.txt has just been moved away, so
            // another rename would throw.
            break;
        }
        if (link == "symbolic") {
            // Windows lets only an administrator, or a developer's system, make one.
            std::error_code refused;
            // This overload reports a refusal through the error code instead of throwing, which
            // allows the test to be skipped where links are not permitted. The hard link below
            // uses the throwing form, so a failure there fails the test.
            std::filesystem::create_symlink(real, path, refused);
            if (refused) {
                QSKIP("no symbolic link can be made here");
            }
        } else {
            std::filesystem::create_hard_link(real, path);
        }
    }
    const QDir folder(QString::fromStdString(dirHolder_->Path().string()));
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const ProgramRun run = RunProgram(folder.path(), {"--export", exportName, tableName});
    // The message gives the absolute paths of the names on the command line, not the file the
    // links lead to. Passing both to one arg() call fills the places at once, so a percent sign in
    // a path is not taken for a place.
    QCOMPARE(run.standardError,
             QStringLiteral("Экспорт в \"%1\" не сделан: это тот же файл, что и файл таблицы "
                            "\"%2\", и экспорт заменил бы его.\n")
                 .arg(File(exportName.toUtf8().constData()), File(tableName.toUtf8().constData())));
    // Refused as a failed run, not as a wrong command line, because the arguments are well formed
    // by themselves.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // The table is read back through the name given to the program, so the link has to be intact
    // as well as the bytes behind it.
    QCOMPARE(QByteArray::fromStdString(ReadBytes(dirHolder_->File(tableName.toUtf8().constData()))),
             QByteArray(TwoTeamTable));
}

// The window's export onto the table file or the team list it has open, under any of its names.
void ExportTest::ExportOntoTheOpenFileIsRefused_data() {
    QTest::addColumn<bool>("teamList");
    QTest::addColumn<QString>("link");
    QTest::newRow("the table file") << false << "";
    QTest::newRow("a symbolic link to the table file") << false << "symbolic";
    QTest::newRow("a hard link of the table file") << false << "hard";
    QTest::newRow("the team list") << true << "";
    QTest::newRow("a hard link of the team list") << true << "hard";
}

void ExportTest::ExportOntoTheOpenFileIsRefused() {
    QFETCH(bool, teamList);
    QFETCH(QString, link);
    // Both names end in .csv, so the CSV filter adds no extension and the export aims at this very
    // file.
    const std::string open = dirHolder_->File(teamList ? "teams.csv" : "cup.csv");
    const std::string bytes = teamList ? "North\r\nSouth\r\n" : TwoTeamTable;
    WriteBytes(open, bytes);
    if (teamList) {
        Click(Find<QPushButton>(f1(), "Button2"));
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(open));
        // The list is read into the window but not confirmed with its OK button; having it open is
        // enough for the export onto it to be refused.
        Click(windows_->f2().findChild<QPushButton*>(QStringLiteral("Open")));
    } else {
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(open));
        ClickMenu(f1(), "N5");
    }
    QCOMPARE(TakeErrors(), QStringList());
    std::string target = open;
    if (!link.isEmpty()) {
        // Ends in .csv for the same reason, so the target is the link itself and not a new file
        // beside it.
        target = dirHolder_->File("other.csv");
        if (link == "symbolic") {
            std::error_code refused;
            std::filesystem::create_symlink(open, target, refused);
            if (refused) {
                QSKIP("no symbolic link can be made here");
            }
        } else {
            std::filesystem::create_hard_link(open, target);
        }
    }
    FileDialog::TheSeam().QueueAnswer(QString::fromStdString(target), CsvFilter);
    ClickMenu(f1(), "N13");
    // The message names the target as it was chosen, says whether the open file is the table or
    // the team list, and gives that file's own name, so the user can recognise it even behind a
    // link.
    QCOMPARE(
        TakeErrors(),
        QStringList{QStringLiteral("Экспорт в \"%1\" не сделан: это тот же файл, что и %2 \"%3\", и экспорт "
                                   "заменил бы его.")
                        .arg(QString::fromStdString(target),
                             teamList ? QStringLiteral("список команд") : QStringLiteral("файл таблицы"),
                             QString::fromStdString(open))});
    // Read under its original name: the file must have kept its bytes whichever name the export
    // was aimed at.
    QCOMPARE(ReadBytes(open), bytes);
}

KORVALEN_UI_TEST_MAIN(ExportTest)
#include "tst_export.moc"
