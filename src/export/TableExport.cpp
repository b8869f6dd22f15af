#include "export/TableExport.h"

#include <cctype>

#include "model/Cp1251.h"

namespace korvalen {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != suffix[i]) {
            return false;
        }
    }
    return true;
}

// Takes "[+-]digits" from the front of `text`; false when there is none.
bool TakeSignedNumber(std::string_view& text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
}

// A number ("-5") or a score or goal sum ("-3:1", "5:-2", " 3:1 "): a spreadsheet takes it as a
// value, never as a formula, and it must stay as the table shows it.
bool IsNumberOrScore(std::string_view text) {
    if (!TakeSignedNumber(text)) {
        return false;
    }
    if (text.empty()) {
        return true;
    }
    SkipBlanks(text);
    if (text.empty() || text.front() != ':') {
        return false;
    }
    text.remove_prefix(1);
    SkipBlanks(text);
    if (!TakeSignedNumber(text)) {
        return false;
    }
    SkipBlanks(text);
    return text.empty();
}

// A text cell that a spreadsheet would run as a formula (or, after a tab or CR, as the next cell's
// formula): Calc and Excel take a leading apostrophe as "this is text".
bool RunsAsFormula(std::string_view cp1251) {
    if (cp1251.empty()) {
        return false;
    }
    switch (cp1251.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        return !IsNumberOrScore(cp1251);
    default:
        return false;
    }
}

void AppendCsvField(std::string& out, std::string_view cp1251) {
    const std::string text = Cp1251ToUtf8(cp1251);
    const bool guarded = RunsAsFormula(cp1251);
    if (!guarded && text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += guarded ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

// Writes one grid row as cells of `tag`, the empty ones included, at the cost of the cells that
// hold text.
void AppendHtmlRow(std::string& out, const StringGrid& grid, int row, std::string_view tag) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string empty = open + "</" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    out += "<tr>";
    int next = 0;
    grid.ForEachCellInRow(row, [&](int col, std::string_view text) {
        for (; next < col; ++next) {
            out += empty;
        }
        out += open;
        out += EscapeHtml(Cp1251ToUtf8(text));
        out += close;
        next = col + 1;
    });
    for (; next < grid.ColCount(); ++next) {
        out += empty;
    }
    out += "</tr>\n";
}

void AppendHtmlTable(std::string& out, const StringGrid& grid, std::string_view title,
                     std::string_view color) {
    out += "<h2 style=\"color: ";
    out += color;
    out += "\">";
    out += EscapeHtml(title);
    out += "</h2>\n";
    // white-space: pre keeps a name's blanks and the places of a score text as typed.
    out += "<table border=\"1\" cellpadding=\"3\" style=\"border-collapse: collapse; white-space: pre\">\n";
    for (int row = 0; row < grid.RowCount(); ++row) {
        AppendHtmlRow(out, grid, row, row == 0 ? "th" : "td");
    }
    out += "</table>\n";
}

} // namespace

std::string_view CrossTableTitle() {
    return "Начальная таблица";
}

std::string_view FinalTableTitle() {
    return "Итоговая турнирная таблица";
}

std::optional<ExportFormat> FormatOfFileName(std::string_view fileName) {
    if (EndsWithNoCase(fileName, ".csv")) {
        return ExportFormat::Csv;
    }
    if (EndsWithNoCase(fileName, ".html") || EndsWithNoCase(fileName, ".htm")) {
        return ExportFormat::Html;
    }
    if (EndsWithNoCase(fileName, ".pdf")) {
        return ExportFormat::Pdf;
    }
    return std::nullopt;
}

std::string FormatCsv(const StringGrid& grid) {
    std::string out = "\xEF\xBB\xBF";
    const int colCount = grid.ColCount();
    for (int row = 0; row < grid.RowCount(); ++row) {
        // `written` fields of the row are out; a field after the first is preceded by a comma.
        int written = 0;
        grid.ForEachCellInRow(row, [&](int col, std::string_view text) {
            out.append(static_cast<std::size_t>(col - written + (written > 0 ? 1 : 0)), ',');
            AppendCsvField(out, text);
            written = col + 1;
        });
        out.append(static_cast<std::size_t>(colCount - written - (written > 0 ? 0 : 1)), ',');
        out += "\r\n";
    }
    return out;
}

std::string FormatCsv(const StringGrid& grid, std::string_view noteUtf8) {
    std::string out = FormatCsv(grid);
    if (!noteUtf8.empty()) {
        out += '"';
        for (const char c : noteUtf8) {
            if (c == '"') {
                out += '"';
            }
            out += c;
        }
        out += "\"\r\n";
    }
    return out;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FormatHtml(const ExportDocument& document) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>Korvalen";
    if (!document.fileName.empty()) {
        out += ": " + EscapeHtml(document.fileName);
    }
    out += "</title>\n</head>\n<body style=\"font-family: sans-serif\">\n<p>";
    if (!document.fileName.empty()) {
        out += "Файл: " + EscapeHtml(document.fileName) + "<br>\n";
    }
    out += "Дата: " + EscapeHtml(document.date) + "</p>\n";
    // The colours of the two titles in the main window.
    if (document.crossTable) {
        AppendHtmlTable(out, *document.crossTable, CrossTableTitle(), "#ff0000");
    }
    if (document.finalTable) {
        AppendHtmlTable(out, *document.finalTable, FinalTableTitle(), "#000080");
    }
    if (document.ownTable) {
        AppendHtmlTable(out, *document.ownTable, document.ownTitle, "#000080");
        if (!document.ownNote.empty()) {
            out += "<p>" + EscapeHtml(document.ownNote) + "</p>\n";
        }
    }
    out += "</body>\n</html>\n";
    return out;
}

} // namespace korvalen
