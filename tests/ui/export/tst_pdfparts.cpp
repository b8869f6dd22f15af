// A long PDF painted in parts at once and joined: the same document as painted in one part, and
// the joiner on small files of Qt's and on damaged ones. Read back with poppler-utils and qpdf.

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Tournament.h"
#include "export/PdfJoiner.h"
#include "export/TableExport.h"
#include "grid/Workers.h"
#include "model/Errors.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/export/ExportCommands.h"
#include "ui/export/TablePrinter.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and error
};

// Runs a tool of poppler-utils or qpdf, which tools/deps installs for the tests.
ToolRun RunTool(const char* name, const QStringList& arguments) {
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (tool.isEmpty()) {
        return {-1, QStringLiteral("%1 is not installed (tools/deps installs it)").arg(QLatin1String(name))};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return {-1, QStringLiteral("%1 did not finish").arg(QLatin1String(name))};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// What a reader makes of a PDF file: its page count, title and the text of every page.
struct ReadBack {
    int pages = 0;
    QString title;
    QStringList pageTexts;
};

// Reads `path` back: empty when it passes qpdf's check and poppler-utils read every page, else why not.
QString ReadBackFile(const QString& path, ReadBack& result) {
    const ToolRun check = RunTool("qpdf", {QStringLiteral("--check"), path});
    if (check.exitCode != 0) {
        return QStringLiteral("qpdf --check: ") + check.output;
    }
    const ToolRun info = RunTool("pdfinfo", {path});
    if (info.exitCode != 0) {
        return QStringLiteral("pdfinfo: ") + info.output;
    }
    for (const QString& line : info.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            result.pages = line.mid(6).trimmed().toInt();
        } else if (line.startsWith(QStringLiteral("Title:"))) {
            result.title = line.mid(6).trimmed();
        }
    }
    for (int page = 1; page <= result.pages; ++page) {
        const QString number = QString::number(page);
        const ToolRun text = RunTool("pdftotext", {QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                                   path, QStringLiteral("-")});
        if (text.exitCode != 0) {
            return QStringLiteral("pdftotext: ") + text.output;
        }
        result.pageTexts << text.output;
    }
    return QString();
}

// qpdf and poppler-utils are Linux programs, which the Windows build of the tests (run under Wine)
// cannot start: there a case that reads its file back is skipped. On Linux a missing tool fails.
bool ReadersOutOfReach() {
    if (QSysInfo::productType() != QStringLiteral("windows")) {
        return false;
    }
    for (const char* tool : {"qpdf", "pdfinfo", "pdftotext", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return true;
        }
    }
    return false;
}

#define READ_BACK(path, result)                                                                              \
    do {                                                                                                     \
        if (ReadersOutOfReach()) {                                                                           \
            QSKIP("qpdf and poppler-utils, which read the file back, cannot be started by a Windows program"); \
        }                                                                                                    \
        const QString failure = ReadBackFile(path, result);                                                  \
        QVERIFY2(failure.isEmpty(), qPrintable(failure));                                                    \
    } while (false)

// A PDF of Qt's with one page per text, each page showing its text; titled `title`.
std::string QtPdf(const QStringList& pageTexts, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(title);
        QPainter painter(&writer);
        for (int i = 0; i < pageTexts.size(); ++i) {
            if (i > 0) {
                writer.newPage();
            }
            painter.drawText(QPointF(200, 400), pageTexts[i]);
        }
    }
    return bytes.toStdString();
}

QStringList Numbered(const QString& prefix, int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts << QStringLiteral("%1 %2").arg(prefix).arg(i);
    }
    return texts;
}

// A PDF file of `objects` (object N is objects[N - 1]) with a correct cross-reference table.
std::string HandMadePdf(const std::vector<std::string>& objects, const std::string& trailer) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    pdf += "trailer\n" + trailer + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// One page showing `text` in a standard font, its content's length an object of its own, and a
// string in its dictionary that looks like references.
std::string HandMadePart(const std::string& text) {
    const std::string content = "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET";
    return HandMadePdf(
        {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Note (3 0 R \\) 4 0 R)"
            " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
            "<< /Length 5 0 R >>\nstream\n" + content + "\nendstream",
            std::to_string(content.size()),
            "<< /Title (" + text + ") >>",
        },
        "<< /Size 7 /Root 1 0 R /Info 6 0 R >>");
}

// A tournament of `teams` teams with long names and a game for each, so that both tables take
// pages down and across.
struct BigTournament {
    explicit BigTournament(int teams) {
        std::vector<std::string> names;
        for (int i = 1; i <= teams; ++i) {
            names.push_back(Cp("Команда номер ") + std::to_string(i));
        }
        tournament.ApplyTeamList(names);
        for (int i = 0; i < teams; ++i) {
            tournament.RecordGame({names[i], names[(i + 7) % teams], FieldHomeText(), "13:11"});
        }
        tournament.ShowStandings();
    }
    Tournament tournament;
};

// The fonts pdffonts lists in `path`, each as its line without the object number.
QStringList Fonts(const QString& path) {
    const ToolRun run = RunTool("pdffonts", {path});
    if (run.exitCode != 0) {
        return {run.output};
    }
    QStringList fonts;
    for (const QString& line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2)) {
        QStringList columns = line.simplified().split(QLatin1Char(' '));
        columns.resize(std::max<qsizetype>(0, columns.size() - 2));
        fonts << columns.join(QLatin1Char(' '));
    }
    return fonts;
}

std::vector<std::string_view> Views(const std::vector<std::string>& parts) {
    return {parts.begin(), parts.end()};
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(std::function<std::string(std::string)>)

class PdfPartsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { dir_ = std::make_unique<TempDir>(); }
    void cleanup() { dir_.reset(); }

    void PartsGiveTheDocumentOfOnePart_data();
    void PartsGiveTheDocumentOfOnePart();
    void ShortDocumentIsPaintedInOnePart();
    void PartsArePaintedOnKeptThreads();
    void JoinsQtFiles_data();
    void JoinsQtFiles();
    void CopiesStringsAndStreamsAsTheyAre();
    void DamagedPartIsAnError_data();
    void DamagedPartIsAnError();
    void ObjectOffTheStartOfItsEntryIsAnError_data();
    void ObjectOffTheStartOfItsEntryIsAnError();

private:
    QString Save(const char* name, const std::string& bytes) {
        const std::string path = dir_->File(name);
        WriteBytes(path, bytes);
        return QString::fromStdString(path);
    }
    std::unique_ptr<TempDir> dir_;
};

void PdfPartsTest::PartsGiveTheDocumentOfOnePart_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("parts");
    QTest::newRow("final table, two parts") << 90 << int(ExportTables::Final) << 2;
    QTest::newRow("both tables, a part across their border") << 90 << int(ExportTables::Both) << 3;
    QTest::newRow("one page to a part") << 60 << int(ExportTables::Both) << 0;
}

void PdfPartsTest::PartsGiveTheDocumentOfOnePart() {
    QFETCH(int, teams);
    QFETCH(int, tables);
    QFETCH(int, parts);
    const BigTournament big(teams);
    const ExportDocument document = DocumentOf(big.tournament, ExportTables(tables), QDate(2026, 5, 9));
    const PdfFile whole = MakePdf(document, 1);
    QCOMPARE(whole.parts, 1);
    if (parts == 0) {
        parts = whole.pages;
    }
    QVERIFY2(whole.pages >= parts, qPrintable(QString::number(whole.pages)));
    const PdfFile joined = MakePdf(document, parts);
    // Qt renders fonts in threads here: a part count below the one asked would be a fallback.
    QCOMPARE(joined.parts, parts);
    QCOMPARE(joined.threads, std::min(parts, PdfThreads()));
    QCOMPARE(joined.pages, whole.pages);

    ReadBack one;
    READ_BACK(Save("one.pdf", whole.bytes), one);
    ReadBack many;
    READ_BACK(Save("joined.pdf", joined.bytes), many);
    QCOMPARE(one.pages, whole.pages);
    QCOMPARE(many.pages, whole.pages);
    QCOMPARE(many.title, one.title);
    QVERIFY(!one.title.isEmpty());
    for (int page = 0; page < whole.pages; ++page) {
        QCOMPARE(many.pageTexts[page], one.pageTexts[page]);
        QVERIFY(many.pageTexts[page].contains(
            QStringLiteral("Страница %1 из %2").arg(page + 1).arg(whole.pages)));
    }
    QVERIFY(many.pageTexts.back().contains(QStringLiteral("Команда номер %1").arg(teams)));
    QVERIFY(many.pageTexts.back().contains(QStringLiteral("09.05.2026")));

    // Every part embeds the fonts it uses as Qt embeds them in one part.
    const QStringList oneFonts = Fonts(QString::fromStdString(dir_->File("one.pdf")));
    const QStringList manyFonts = Fonts(QString::fromStdString(dir_->File("joined.pdf")));
    QVERIFY(!oneFonts.isEmpty());
    QCOMPARE(manyFonts.size(), oneFonts.size() * parts);
    for (const QString& font : manyFonts) {
        QVERIFY2(oneFonts.contains(font), qPrintable(font));
        QVERIFY2(font.contains(QStringLiteral("Identity-H yes")), qPrintable(font)); // embedded
    }
}

void PdfPartsTest::ShortDocumentIsPaintedInOnePart() {
    const BigTournament big(40);
    const PdfFile file = MakePdf(DocumentOf(big.tournament, ExportTables::Both));
    QVERIFY(file.pages > 1);
    QCOMPARE(file.parts, 1);
    QCOMPARE(AutomaticPdfParts(1), 1);
    // A long document takes every thread there is, never more parts than a few dozen pages each.
    QCOMPARE(PdfThreads(), std::max(1, QThread::idealThreadCount()));
    QVERIFY(AutomaticPdfParts(100000) >= PdfThreads());
    QVERIFY(AutomaticPdfParts(120) <= 120 / 50);
}

// A thread that painted text must not end while others still paint (Windows tears its fonts down
// after it ended, on another thread): every page is painted on a thread kept for the process.
void PdfPartsTest::PartsArePaintedOnKeptThreads() {
    const BigTournament big(60);
    const ExportDocument document = DocumentOf(big.tournament, ExportTables::Both, QDate(2026, 5, 9));
    std::atomic<int> elsewhere = 0;
    PdfControl control;
    control.onPage = [&](int, int) { elsewhere += !OnKeptThread(); };
    const PdfFile file = MakePdf(document, 3, &control);
    QCOMPARE(file.parts, 3);
    QCOMPARE(control.painted.load(), file.pages);
    QCOMPARE(elsewhere.load(), 0);
}

void PdfPartsTest::JoinsQtFiles_data() {
    QTest::addColumn<QList<QStringList>>("parts");
    QTest::newRow("one page") << QList<QStringList>{{QStringLiteral("Единственная")}};
    QTest::newRow("parts of one page each") << QList<QStringList>{
        {QStringLiteral("Первая")}, {QStringLiteral("Вторая")}, {QStringLiteral("Третья")}};
    QTest::newRow("a part of many pages among short ones") << QList<QStringList>{
        {QStringLiteral("Начало")}, Numbered(QStringLiteral("Середина"), 30), {QStringLiteral("Конец")}};
}

void PdfPartsTest::JoinsQtFiles() {
    QFETCH(QList<QStringList>, parts);
    std::vector<std::string> pdfs;
    QStringList expected;
    for (int i = 0; i < parts.size(); ++i) {
        pdfs.push_back(QtPdf(parts[i], QStringLiteral("Часть %1").arg(i + 1)));
        expected << parts[i];
    }
    std::vector<std::size_t> copied;
    const QString path =
        Save("joined.pdf", JoinPdf(Views(pdfs), [&](std::size_t part) { copied.push_back(part); }));
    // Each part is given back once copied, in order, so that its memory can go.
    QCOMPARE(copied.size(), pdfs.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        QCOMPARE(copied[i], i);
    }
    ReadBack joined;
    READ_BACK(path, joined);
    QCOMPARE(joined.pages, expected.size());
    QCOMPARE(joined.title, QStringLiteral("Часть 1"));
    for (int page = 0; page < expected.size(); ++page) {
        QCOMPARE(joined.pageTexts[page].trimmed(), expected[page]);
    }
}

void PdfPartsTest::CopiesStringsAndStreamsAsTheyAre() {
    std::vector<std::string> parts{HandMadePart("Part one"), HandMadePart("Part two")};
    const std::string whole = JoinPdf(Views(parts));
    ReadBack joined;
    READ_BACK(Save("joined.pdf", whole), joined);
    QCOMPARE(joined.pages, 2);
    QCOMPARE(joined.pageTexts[0].trimmed(), QStringLiteral("Part one"));
    QCOMPARE(joined.pageTexts[1].trimmed(), QStringLiteral("Part two"));
    QCOMPARE(joined.title, QStringLiteral("Part one"));
    // The string that looks like references is in both pages as it was; the streams are too.
    QCOMPARE(CountOf(whole, "/Note (3 0 R \\) 4 0 R)"), 2);
    QCOMPARE(CountOf(whole, "stream\nBT /F1 24 Tf 72 700 Td (Part two) Tj ET\nendstream"), 1);
}

void PdfPartsTest::DamagedPartIsAnError_data() {
    using Damage = std::function<std::string(std::string)>;
    QTest::addColumn<Damage>("damage");
    QTest::newRow("empty") << Damage([](std::string) { return std::string(); });
    QTest::newRow("cut in half") << Damage([](std::string pdf) { return pdf.substr(0, pdf.size() / 2); });
    QTest::newRow("end cut off") << Damage([](std::string pdf) { return pdf.substr(0, pdf.size() - 12); });
    QTest::newRow("not a PDF") << Damage([](std::string pdf) { return pdf.replace(0, 5, "%PDX-"); });
    QTest::newRow("objects moved off their offsets")
        << Damage([](std::string pdf) { return pdf.insert(pdf.find(" 0 obj"), "   "); });
    QTest::newRow("xref points past the end") << Damage([](std::string pdf) {
        const std::size_t at = pdf.rfind("startxref\n") + 10;
        return pdf.replace(at, pdf.find('\n', at) - at, "999999999");
    });
    QTest::newRow("stream length wrong") << Damage([](std::string pdf) {
        // The length of the first page's content is an object of its own: its first digit changed.
        const std::size_t ref = pdf.find("/Length ") + 8;
        const std::string number = pdf.substr(ref, pdf.find(' ', ref) - ref);
        const std::size_t value = pdf.find("\n" + number + " 0 obj\n") + number.size() + 8;
        pdf[value] = pdf[value] > '1' ? char(pdf[value] - 1) : '9';
        return pdf;
    });
    QTest::newRow("reference to an object that is not there") << Damage([](std::string pdf) {
        const std::size_t at = pdf.find("/Contents ") + 10;
        return pdf.replace(at, pdf.find(" 0 R", at) - at, "777");
    });
    QTest::newRow("page tree counts otherwise") << Damage([](std::string pdf) {
        const std::size_t at = pdf.find("/Count 1");
        return pdf.replace(at, 8, "/Count 2");
    });
    // Entries the pages inherit from the tree would be lost or lent to other pages in the whole's tree.
    for (const char* entry : {" /Resources << /ProcSet [/PDF] >>", " /MediaBox [0 0 100 100]",
                              " /CropBox [0 0 100 100]", " /Rotate 90", " /Extra (a part's own)"}) {
        QTest::newRow((std::string("page tree holds") + entry).c_str()) << Damage([entry](std::string pdf) {
            const std::size_t at = pdf.find("/Type /Pages") + 12;
            return pdf.insert(at, entry);
        });
    }
    QTest::newRow("unclosed string") << Damage([](std::string pdf) {
        const std::size_t at = pdf.find("/Registry (Adobe)") + 16;
        return pdf.replace(at, 1, " ");
    });
}

void PdfPartsTest::DamagedPartIsAnError() {
    QFETCH(std::function<std::string(std::string)>, damage);
    for (int damaged = 0; damaged < 2; ++damaged) {
        std::vector<std::string> parts{QtPdf({QStringLiteral("Первая")}, QStringLiteral("Часть")),
                                       QtPdf({QStringLiteral("Вторая")}, QStringLiteral("Часть"))};
        parts[damaged] = damage(parts[damaged]);
        QVERIFY_THROWS_EXCEPTION(AppError, JoinPdf(Views(parts)));
    }
}

// An entry that puts an object on the header's comment, or on the blank before the object, would
// have the object read all the same and the header taken for no bytes: the joined file would not
// start with "%PDF-". Only the first part's header is copied, and only its information object.
void PdfPartsTest::ObjectOffTheStartOfItsEntryIsAnError_data() {
    QTest::addColumn<bool>("atHeader");
    QTest::newRow("object 1 at offset 0") << true;
    QTest::newRow("object 1 at the line end before it") << false;
}

void PdfPartsTest::ObjectOffTheStartOfItsEntryIsAnError() {
    QFETCH(bool, atHeader);
    std::vector<std::string> parts{QtPdf({QStringLiteral("Первая")}, QStringLiteral("Часть")),
                                   QtPdf({QStringLiteral("Вторая")}, QStringLiteral("Часть"))};
    std::string& first = parts[0];
    const std::size_t entry = first.find(" 65535 f \n") + 10;
    const std::string offset = atHeader ? "0" : std::to_string(first.find("\n1 0 obj"));
    first.replace(entry, 10, std::string(10 - offset.size(), '0') + offset);
    QVERIFY_THROWS_EXCEPTION(AppError, JoinPdf(Views(parts)));
    QVERIFY_THROWS_EXCEPTION(AppError, JoinPdf({std::string_view(first)}));
}

QTEST_MAIN(PdfPartsTest)
#include "tst_pdfparts.moc"
