#pragma once
// The cross table and the final table as files for other programs: CSV for spreadsheets and one
// self-contained HTML page. Both write the grids exactly as they are shown, header row included.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "grid/StringGrid.h"

namespace korvalen {

/// Which of the two tables an export holds.
enum class ExportTables { Cross, Final, Both, Standings, Schedule };

/// The file formats of an export.
enum class ExportFormat { Csv, Html, Pdf };

/// The tables of one export and what a page says about them. Texts here are UTF-8; the cells of
/// the grids are Windows-1251, as everywhere in the core.
struct ExportDocument {
    const StringGrid* crossTable = nullptr; // SG, or nullptr to leave it out
    const StringGrid* finalTable = nullptr; // SG2, or nullptr to leave it out
    std::string fileName;                   // the tournament's file as the user knows it; empty for none
    std::string date;                       // the day of the export, e.g. "23.12.2026"
    /// A table made for this export alone (the standings table, the schedule), after the others,
    /// with its title and a note under it (UTF-8); nullptr to leave it out.
    std::shared_ptr<const StringGrid> ownTable = {};
    std::string ownTitle = {};
    std::string ownNote = {};
};

/// The titles of the two tables in the main window, UTF-8.
std::string_view CrossTableTitle();
std::string_view FinalTableTitle();

/// The format a file name asks for by its extension (.csv, .html or .htm, .pdf, in any case).
std::optional<ExportFormat> FormatOfFileName(std::string_view fileName);

/// `grid` as CSV: the UTF-8 byte order mark, then every shown row with every shown column,
/// comma-separated; a field holding a comma, a quote, CR or LF is quoted with its quotes doubled
/// (RFC 4180); every row ends with CR LF. A text cell that a spreadsheet would run as a formula
/// (starting with "=", "+", "-", "@", a tab or CR, and not a number or a score) is quoted with an
/// apostrophe in front. Costs the rows plus the cells that hold text.
std::string FormatCsv(const StringGrid& grid);
/// The same with `noteUtf8`, when not empty, as one more row of one field.
std::string FormatCsv(const StringGrid& grid, std::string_view noteUtf8);

/// `text` (UTF-8) safe as HTML element content and as a quoted attribute value.
std::string EscapeHtml(std::string_view text);

/// One UTF-8 HTML page: the file's name and the date, then each table of `document` under its
/// title. Inline style only, no script; every text is escaped.
std::string FormatHtml(const ExportDocument& document);

} // namespace korvalen
