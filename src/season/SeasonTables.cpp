/*
 * Fills text grids with the standings and with the fixture list, and makes the texts of their
 * cells. Standings go from a position of the ranking to a team's line and from there to its name,
 * with the rows built on several threads; fixtures are written one row after another, each joined
 * to the result of its game if it was played. Both writers size the grid from their header list,
 * so the headers and the cells of a row must keep the same number and order.
 */
#include "season/SeasonTables.h"

#include <algorithm>

#include "grid/Workers.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

void WriteRow(StringGrid& grid, int row, const std::vector<std::string>& texts) {
    std::vector<StringGrid::RowCell> cells;
    cells.reserve(texts.size());
    for (std::size_t c = 0; c < texts.size(); ++c) {
        cells.push_back({static_cast<int>(c), texts[c]});
    }
    grid.SetRow(row, cells);
}

// A fixed header row; `viewed`: at least one row below it, as an empty cross table has, so that
// a view shows the header as a header.
void SizeGrid(StringGrid& grid, int rows, int cols, bool viewed) {
    grid.SetRowCount(viewed ? std::max(rows, 2) : rows);
    grid.SetColCount(cols);
    // A grid of the header alone gets no fixed row. Empty standings ask for 1 row and, being
    // viewed, get 2, so their header is still fixed.
    if (grid.RowCount() > 1 && grid.FixedRows() != 1) {
        grid.SetFixedRows(1);
    }
}

// Each letter stands for one game, oldest first as in the line; whatever is not 'W' is written as
// a loss. The two converted letters are local statics, which C++ initialises once even when the
// threads filling the standings arrive together.
std::string FormText(std::string_view form) {
    static const std::string won = Win1251("В");
    static const std::string lost = Win1251("П");
    std::string text;
    for (const char c : form) {
        text += c == 'W' ? won : lost;
    }
    return text;
}

} // namespace

// The mark goes on the columns counted from histories: games, wins, losses and form. Goals,
// difference and points stay unmarked because TakeStoredSums replaces them with the table's own.
// The order here is that of the column numbers in WriteStandings.
std::vector<std::string> StandingsHeaders(bool readFromHistories) {
    const std::string mark = readFromHistories ? "*" : "";
    return {Win1251("Место"),    Win1251("Команда"),  Win1251("И") + mark,
            Win1251("В") + mark, Win1251("П") + mark, Win1251("Мячи"),
            Win1251("Разница"),  Win1251("Очки"),     Win1251("Последние 5") + mark};
}

std::string StandingsFootnote() {
    return Win1251("* Файл таблицы хранит не игры, а истории команд. Игры, победы, поражения и "
                   "последние игры прочитаны из историй: каждая запись истории считается игрой на поле "
                   "команды этой строки, победитель — по счёту. Игра на нейтральном поле записана в обеих "
                   "историях и так считается дважды. Мячи и очки — те, что хранит таблица.");
}

std::string PlaceText(int firstPlace, int lastPlace) {
    if (firstPlace == lastPlace) {
        return IntToStr(firstPlace);
    }
    return IntToStr(firstPlace) + "\x96" + IntToStr(lastPlace); // an en dash in Windows-1251
}

// Only a positive difference needs its sign added: 5 gives "+5", 0 gives "0", and -3 brings its
// own minus.
std::string DifferenceText(std::int64_t difference) {
    return (difference > 0 ? "+" : "") + IntToStr(difference);
}

// Replaces the counted points and goals with the stored ones and leaves games, wins, losses and
// form as counted. Line t is matched to Teams[t] by position, so the lines must be in table order;
// a ranking meant to follow the stored sums has to be made afterwards. Where the two lengths
// differ, the surplus is left alone.
void TakeStoredSums(std::vector<TeamLine>& lines, const TeamStore& store) {
    const int n = std::min<int>(static_cast<int>(lines.size()), store.TeamCount);
    for (int t = 0; t < n; ++t) {
        lines[t].points = StrToInt(store.Teams[t].ochki);
    }
    // A second pass, so the points of all the teams are converted before any goals: should a
    // conversion throw, bad points in a late row are met before bad goals in an early one.
    for (int t = 0; t < n; ++t) {
        lines[t].goalsFor = StrToInt(store.Teams[t].zab);
        lines[t].goalsAgainst = StrToInt(store.Teams[t].prop);
    }
}

// The ranking must come from these same lines, since its order indexes them and its size sets the
// number of rows.
void WriteStandings(StringGrid& grid, std::span<const TeamLine> lines, const Ranking& ranking,
                    std::span<const std::string_view> names, bool readFromHistories) {
    StringGrid::UpdateScope scope(grid);
    const std::vector<std::string> headers = StandingsHeaders(readFromHistories);
    const int rows = static_cast<int>(ranking.order.size());
    grid.TakeContents();
    SizeGrid(grid, rows + 1, static_cast<int>(headers.size()), true);
    // The rows are built and measured on several threads at once, as the final table's are.
    grid.FillRows(
        0, rows + 1,
        [&](int row, StringGrid::RowWriter& writer) {
            if (row == 0) {
                for (std::size_t c = 0; c < headers.size(); ++c) {
                    writer.Add(static_cast<int>(c), headers[c]);
                }
                return;
            }
            // Row 0 is the header, so row 1 shows position 0. This function runs on several
            // threads: it only reads what it captured and writes through its own writer.
            const int p = row - 1;
            const TeamLine& line = lines[ranking.order[p]];
            const std::size_t team = static_cast<std::size_t>(line.team);
            writer.Add(0, PlaceText(ranking.firstPlace[p], ranking.lastPlace[p]));
            // A team without a name in the list gets an empty cell, and its row is still written.
            writer.Add(1, team < names.size() ? names[team] : std::string_view());
            writer.Add(2, IntToStr(line.played));
            writer.Add(3, IntToStr(line.won));
            writer.Add(4, IntToStr(line.lost));
            writer.Add(5, IntToStr(line.goalsFor) + "\x96" + IntToStr(line.goalsAgainst));
            writer.Add(6, DifferenceText(line.Difference()));
            writer.Add(7, IntToStr(line.points));
            writer.Add(8, FormText(line.form));
        },
        WorkersForRows(rows));
    grid.FitColumns();
}

// A single round of pairs names no host, so its columns are team and opponent; the round number
// leads only in a schedule. FixtureCells pushes its cells by the same cases.
std::vector<std::string> FixtureHeaders(const Fixtures& fixtures) {
    if (fixtures.GetKind() == Fixtures::Kind::Schedule) {
        return {Win1251("Тур"), Win1251("Хозяева"), Win1251("Гости"), Win1251("Счёт")};
    }
    if (fixtures.DoubleRound()) {
        return {Win1251("Хозяева"), Win1251("Гости"), Win1251("Счёт")};
    }
    return {Win1251("Команда"), Win1251("Соперник"), Win1251("Счёт")};
}

std::vector<std::string> FixtureCells(const Fixtures& fixtures, std::int64_t index,
                                      const PlayedFixtures& played, std::span<const Result> results,
                                      std::span<const std::string> names) {
    const Fixture fixture = fixtures.At(index);
    auto name = [&](int team) {
        return team >= 0 && static_cast<std::size_t>(team) < names.size() ? std::string(names[team])
                                                                          : std::string();
    };
    std::vector<std::string> cells;
    if (fixtures.GetKind() == Fixtures::Kind::Schedule) {
        cells.push_back(IntToStr(fixture.round));
    }
    cells.push_back(name(fixture.home));
    cells.push_back(name(fixture.away));
    std::string score;
    // A negative number means no game for this fixture; the score cell is then pushed empty, so
    // the row keeps its full width.
    const int game = played.GameOf(index);
    if (game >= 0 && static_cast<std::size_t>(game) < results.size()) {
        const Result& result = results[game];
        // Goals are looked up by team, as the row's first team may have lost: with team 7 beating
        // team 4 by 3:1, a row of 4 against 7 reads "1:3".
        auto goalsOf = [&](int team) { return team == result.winner ? result.winnerGoals : result.loserGoals; };
        // Only a single round of pairs leaves the ground out of its columns; elsewhere a row
        // names a host, and a game played otherwise says how it was played.
        const bool grounds = fixtures.GetKind() == Fixtures::Kind::Schedule || fixtures.DoubleRound();
        // Played on the other side's ground: the score gets both names, the actual host first,
        // because the row's columns give the opposite order.
        if (grounds && result.Home() == fixture.away) {
            score = name(fixture.away) + " \x96 " + name(fixture.home) + " " + IntToStr(goalsOf(fixture.away)) +
                    ":" + IntToStr(goalsOf(fixture.home));
        } else {
            score = IntToStr(goalsOf(fixture.home)) + ":" + IntToStr(goalsOf(fixture.away));
            // Home() is -1 only for a neutral field; the goals then stay in the order of the
            // columns and the note follows them.
            if (grounds && result.Home() < 0) {
                score += Win1251(", нейтральное поле");
            }
        }
    }
    cells.push_back(score);
    return cells;
}

void WriteFixtures(StringGrid& grid, const Fixtures& fixtures, const PlayedFixtures& played,
                   std::span<const Result> results, std::span<const std::string> names, bool openOnly) {
    const std::int64_t rows =
        openOnly ? fixtures.Count() - static_cast<std::int64_t>(played.Played().size()) : fixtures.Count();
    // Checked while the count is still 64-bit and before the grid is touched, so a refused list
    // leaves the grid as it was.
    if (rows > MaxExportedFixtures) {
        throw AppError(Win1251("В расписании ") + IntToStr(rows) +
                       Win1251(" игр, а в файл или на печать идут не больше ") +
                       IntToStr(MaxExportedFixtures) + ".");
    }
    StringGrid::UpdateScope scope(grid);
    const std::vector<std::string> headers = FixtureHeaders(fixtures);
    grid.TakeContents();
    SizeGrid(grid, static_cast<int>(rows) + 1, static_cast<int>(headers.size()), false);
    WriteRow(grid, 0, headers);
    for (std::int64_t row = 0; row < rows; ++row) {
        // With openOnly, rows number the open fixtures alone; OpenAt turns such a number into the
        // index among all fixtures that FixtureCells needs.
        const std::int64_t index = openOnly ? played.OpenAt(row) : row;
        WriteRow(grid, static_cast<int>(row) + 1, FixtureCells(fixtures, index, played, results, names));
    }
    grid.FitColumns();
}

} // namespace korvalen
