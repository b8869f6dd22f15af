/*
 * Checks the text that tables become on export: FormatCsv turns one grid into CSV, FormatHtml
 * turns up to two grids into a page, and FormatOfFileName picks the format from a name. Most
 * tables come from a Tournament that is given its teams first, then its games, then ShowStandings,
 * after which SG() is the cross table and SG2() the final one. Other tests fill a bare StringGrid
 * to try a single cell or shape. Cells hold CP1251 text while the expected output is UTF-8, so
 * Cyrillic input goes through Win1251 and the expectations stand as plain literals.
 */
#include "export/TableExport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Tournament.h"
#include "model/Cp1251.h"
#include "support/GridTestSupport.h"
#include "tables/CrossTable.h"

namespace korvalen {
namespace {

// The UTF-8 byte order mark. It is a std::string and not a bare literal so that it can be joined
// to a literal or a const char* with +.
const std::string Bom = "\xEF\xBB\xBF";

// Three teams whose names need quoting in CSV or are Cyrillic, two games, the standings shown.
struct SmallTournament {
    Tournament t;
    SmallTournament() {
        // The order of this list gives the numbers in the cross table: Спартак 1, "Red, White" 2,
        // The "Q" 3.
        t.ApplyTeamList({Win1251("Спартак"), "Red, White", "The \"Q\""});
        t.RecordGame({Win1251("Спартак"), "Red, White", FieldHomeText(), " 3:1 "});
        // The first team named is the one playing away, and the score is written from its side.
        // The 2:0 is therefore a loss for Спартак at home.
        t.RecordGame({"The \"Q\"", Win1251("Спартак"), FieldAwayText(), " 2:0 "});
        t.ShowStandings();
    }
};

TEST(FormatCsv, CrossTableByteForByte) {
    SmallTournament small;
    // The away win stands in the home team's row, with the home team's goals first.
    const std::string expected = Bom + "№,Команда,1,2,3,М,О\r\n"
                                       "1,Спартак,, 3:1 ,0:2,3:3,3\r\n"
                                       "2,\"Red, White\",,,,1:3,0\r\n"
                                       "3,\"The \"\"Q\"\"\",,,,2:0,3\r\n";
    // Спартак scored 3+0 and let in 1+2, hence 3:3 with 3 points for its one win. The score " 3:1
    // " keeps the blanks it was entered with, while the turned score 0:2 has none. A change that
    // trims or pads either one breaks this byte comparison.
    EXPECT_EQ(FormatCsv(small.t.SG()), expected);
}

TEST(FormatCsv, FinalTableByteForByte) {
    SmallTournament small;
    // The "Q" and Спартак have 3 points each, The "Q" the better difference; results stand under
    // the opponents' places.
    const std::string expected = Bom + "№,Команда,1,2,3,М,О\r\n"
                                       "1,\"The \"\"Q\"\"\",,,,2:0,3\r\n"
                                       "2,Спартак,0:2,,3:1,3:3,3\r\n"
                                       "3,\"Red, White\",,,,1:3,0\r\n";
    // The "Q" has a difference of +2 and Спартак 0, which settles the tie on points. In the row of
    // Спартак the 0:2 now stands in column 1, the place of The "Q", and the 3:1 in column 3, the
    // place of "Red, White". Scores carry no blanks in this table.
    EXPECT_EQ(FormatCsv(small.t.SG2()), expected);
}

TEST(FormatCsv, QuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* cell;
        const char* field;
    };
    // A comma, a quote, a CR or an LF puts the field in quotes; outer blanks and a semicolon do
    // not. Quotes inside are doubled, so a cell of one quote becomes four: the outer pair and the
    // doubled one between them.
    const Case cases[] = {
        {"plain", "plain"},
        {" blanks kept ", " blanks kept "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\rbreak", "\"line\rbreak\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"semi;colon", "semi;colon"},
    };
    for (const Case& c : cases) {
        StringGrid grid;
        grid.SetRowCount(1);
        // The second column stays empty, so each expected line ends in a comma before the line
        // break. That shows where the tested field stops.
        grid.SetColCount(2);
        grid.SetCell(0, 0, c.cell);
        EXPECT_EQ(FormatCsv(grid), Bom + c.field + ",\r\n") << c.cell;
    }
}

// A spreadsheet runs a text cell starting with one of these as a formula; the apostrophe makes it
// text again. Numbers and scores, negative ones too, stay as they are.
TEST(FormatCsv, TextThatASpreadsheetWouldRunIsGuarded) {
    struct Case {
        const char* cell;
        const char* field;
    };
    // A guarded field is put in quotes even when it holds no comma, as =1+1 shows. Only the first
    // character counts: "a=b" and " =b" pass unchanged, and a cell that already starts with an
    // apostrophe gets no second one. A leading sign is let through only if the whole cell is a
    // number or a score, so "-3:1" stays and "-1:2+3" is guarded.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"=1+1", "\"'=1+1\""},
        {"+7 Урал", "\"'+7 Урал\""},
        {"-Зенит", "\"'-Зенит\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTab", "\"'\tTab\""},
        {"\rCR", "\"'\rCR\""},
        {"-", "\"'-\""},
        {"+1-2", "\"'+1-2\""},
        {"-1:2+3", "\"'-1:2+3\""},
        {"a=b", "a=b"},
        {" =b", " =b"},
        {"'quoted", "'quoted"},
        // Numbers and scores.
        {"-5", "-5"},
        {"+3", "+3"},
        {"12", "12"},
        {"-3:1", "-3:1"},
        {"5:-2", "5:-2"},
        {"-12:-3", "-12:-3"},
        {" 3:1 ", " 3:1 "},
    };
    for (const Case& c : cases) {
        StringGrid grid;
        grid.SetRowCount(1);
        grid.SetColCount(2);
        // The case table is UTF-8, so "+7 Урал" has to become CP1251 before it goes into the grid.
        grid.SetCell(0, 0, Win1251(c.cell));
        EXPECT_EQ(FormatCsv(grid), Bom + c.field + ",\r\n") << c.cell;
    }
}

TEST(FormatCsv, ATeamNamedAsAFormulaIsGuardedInBothTables) {
    Tournament t;
    t.ApplyTeamList({"=2+5", "-A"});
    t.RecordGame({"=2+5", "-A", FieldHomeText(), " 3:1 "});
    t.ShowStandings();
    // The guard works on names that came through the tournament, while the score and the totals
    // beside them stay bare. One 3:1 win gives the first row 3:1 and 3 points, the second 1:3 and
    // 0.
    EXPECT_EQ(FormatCsv(t.SG()), Bom + "№,Команда,1,2,М,О\r\n"
                                       "1,\"'=2+5\",, 3:1 ,3:1,3\r\n"
                                       "2,\"'-A\",,,1:3,0\r\n");
    // The winner is also first in the final table, so its guarded name follows place 1 there.
    EXPECT_NE(FormatCsv(t.SG2()).find("1,\"'=2+5\","), std::string::npos);
}

TEST(FormatCsv, EmptyCellsKeepTheirColumns) {
    StringGrid grid;
    grid.SetRowCount(3);
    grid.SetColCount(4);
    // SetCell takes the column first and then the row: (3, 0) is the last field of the first line
    // and (0, 2) the first field of the third.
    grid.SetCell(3, 0, "end");
    grid.SetCell(0, 2, "start");
    grid.SetCell(2, 2, "mid");
    // A row with no text at all still gives its three commas, so four columns can be read back
    // from every line.
    EXPECT_EQ(FormatCsv(grid), Bom + ",,,end\r\n,,,\r\nstart,,mid,\r\n");
}

TEST(FormatCsv, OneColumnGridHasNoCommas) {
    StringGrid grid;
    grid.SetRowCount(2);
    grid.SetColCount(1);
    grid.SetCell(0, 1, "x");
    // With a single column an empty row is nothing but its line break.
    EXPECT_EQ(FormatCsv(grid), Bom + "\r\nx\r\n");
}

TEST(FormatCsv, EveryCodePageByteBecomesItsUtf8) {
    StringGrid grid;
    grid.SetRowCount(1);
    grid.SetColCount(1);
    // Ё, №, « and » lie in CP1251 outside the run of letters from А to я, so shifting the letters
    // by a fixed offset would not be enough to convert them.
    grid.SetCell(0, 0, Win1251("Ёлки №5 «Ъ»"));
    EXPECT_EQ(FormatCsv(grid), Bom + "Ёлки №5 «Ъ»\r\n");
}

TEST(EscapeHtml, EscapesMarkupAndQuotes) {
    EXPECT_EQ(EscapeHtml("<b>&\"x' ok"), "&lt;b&gt;&amp;&quot;x&#39; ok");
    // Text that looks escaped already is escaped again, so the reader sees exactly what was typed.
    // The ampersands that the escapes bring in must not be escaped themselves, or "<" would end up
    // as "&amp;lt;".
    EXPECT_EQ(EscapeHtml("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscapeHtml("Зенит"), "Зенит");
}

TEST(FormatHtml, TeamNameWithMarkupShowsAsTypedAndInjectsNothing) {
    Tournament t;
    t.ApplyTeamList({"<b>&", "a\"b", Win1251("Зенит")});
    t.RecordGame({"<b>&", "a\"b", FieldHomeText(), " 1:0 "});
    t.ShowStandings();
    // The arguments are the cross table, the final table, the file name and the date. The file
    // name carries markup too, since it is printed on the page like a team name.
    const std::string html = FormatHtml({&t.SG(), &t.SG2(), "<cup>&.txt", "23.12.2026"});

    // These searches cover the whole page, so the page's own markup may not use a plain <b> tag
    // either.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<cup>"), std::string::npos);
    EXPECT_EQ(html.find("a\"b"), std::string::npos);
    EXPECT_NE(html.find("<td>&lt;b&gt;&amp;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>a&quot;b</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>Зенит</td>"), std::string::npos);
    EXPECT_NE(html.find("Файл: &lt;cup&gt;&amp;.txt"), std::string::npos);
    EXPECT_NE(html.find("Дата: 23.12.2026"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(FormatHtml, SelfContainedPageWithBothTablesUnderTheirTitles) {
    Tournament t;
    t.ApplyTeamList({"A", "B"});
    t.RecordGame({"B", "A", FieldHomeText(), " 2:1 "});
    t.ShowStandings();
    const std::string html = FormatHtml({&t.SG(), &t.SG2(), "cup.txt", "01.02.2027"});

    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(html.find("<link"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    // The closing bracket and the </h2> tie the match to the heading, so the same words elsewhere
    // on the page do not count. The positions found here are where the row searches below begin.
    const auto cross = html.find(">Начальная таблица</h2>");
    const auto final = html.find(">Итоговая турнирная таблица</h2>");
    ASSERT_NE(cross, std::string::npos);
    ASSERT_NE(final, std::string::npos);
    EXPECT_LT(cross, final);
    // The header row in th cells, every team row with every column, the empty ones included.
    EXPECT_NE(html.find("<tr><th>№</th><th>Команда</th><th>1</th><th>2</th><th>М</th><th>О</th></tr>", cross),
              std::string::npos);
    // B won 2:1 at home, so the score belongs in B's row and A's row has only empty cells before
    // its totals of 1:2 and 0.
    EXPECT_NE(html.find("<tr><td>1</td><td>A</td><td></td><td></td><td>1:2</td><td>0</td></tr>", cross),
              std::string::npos);
    // In the final table B comes first with its win under A's place.
    EXPECT_NE(html.find("<tr><td>1</td><td>B</td><td></td><td>2:1</td><td>2:1</td><td>3</td></tr>", final),
              std::string::npos);
    // Each of the two closing lines has 8 characters with its line break, 16 together. Nothing may
    // follow them.
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

TEST(FormatHtml, LeavesOutATableNotAsked) {
    Tournament t;
    // A null pointer leaves a table out together with its heading, and an empty file name drops
    // the file line. The tournament has no teams, yet the heading of the final table is still
    // written.
    const std::string finalOnly = FormatHtml({nullptr, &t.SG2(), "", "01.02.2027"});
    EXPECT_EQ(finalOnly.find("Начальная таблица"), std::string::npos);
    EXPECT_NE(finalOnly.find("Итоговая турнирная таблица"), std::string::npos);
    EXPECT_EQ(finalOnly.find("Файл:"), std::string::npos) << "no file, no file line";
    EXPECT_EQ(finalOnly.find("<title>Korvalen</title>"), finalOnly.find("<title>"));
}

// Only what follows the last dot counts: the dot in "dir.x" does no harm, "a.pdf.bak" is not a
// PDF, and "csv" without a dot has no extension. A name that fits no format gives nullopt and not
// a default.
TEST(FormatOfFileName, ByExtensionInAnyCase) {
    EXPECT_EQ(FormatOfFileName("a.csv"), ExportFormat::Csv);
    EXPECT_EQ(FormatOfFileName("dir.x/A.CSV"), ExportFormat::Csv);
    EXPECT_EQ(FormatOfFileName("a.html"), ExportFormat::Html);
    EXPECT_EQ(FormatOfFileName("a.Htm"), ExportFormat::Html);
    EXPECT_EQ(FormatOfFileName("a.pdf"), ExportFormat::Pdf);
    EXPECT_EQ(FormatOfFileName("a.txt"), std::nullopt);
    EXPECT_EQ(FormatOfFileName("csv"), std::nullopt);
    EXPECT_EQ(FormatOfFileName("a.pdf.bak"), std::nullopt);
}

} // namespace
} // namespace korvalen
