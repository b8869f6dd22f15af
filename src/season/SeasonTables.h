#pragma once
// The standings table and the schedule as string grids: what the standings window shows and what
// an export or a print of either holds.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/StringGrid.h"
#include "model/TeamStore.h"
#include "season/Fixtures.h"
#include "season/Ranking.h"

namespace korvalen {

/// The column headers of the standings table (Windows-1251): "Место", "Команда", "И", "В", "П",
/// "Мячи", "Разница", "Очки", "Последние 5". Where the games are read from a table file's
/// histories the counts they cannot give exactly carry a "*" (see StandingsFootnote).
std::vector<std::string> StandingsHeaders(bool readFromHistories);

/// What the "*" of the headers means (Windows-1251).
std::string StandingsFootnote();

/// The place text of a ranking's position: "3", or "3–4" for a shared place.
std::string PlaceText(int firstPlace, int lastPlace);

/// A goal difference as shown: "+3", "0", "-2".
std::string DifferenceText(std::int64_t difference);

/// For a table file, whose histories do not tell the games exactly: the points and goals of each
/// line become the store's own texts (ochki, then zab and prop of every team, converted in that
/// order; the first refused text is thrown as ConvertError), so that the table shows what the
/// cross table shows and ranks as the final table does.
void TakeStoredSums(std::vector<TeamLine>& lines, const TeamStore& store);

/// Writes the standings table into `grid`: a header row (fixed) and one row per position of
/// `ranking`, the names taken from `names` by team. Sized to the table; columns fitted. A big table
/// is measured on several threads, so the grid's measure must be safe to call from them.
void WriteStandings(StringGrid& grid, std::span<const TeamLine> lines, const Ranking& ranking,
                    std::span<const std::string_view> names, bool readFromHistories);

/// The most fixtures an export or a print of the schedule holds: more would make a file or a
/// stack of paper no one reads (a round robin of 632 teams).
inline constexpr std::int64_t MaxExportedFixtures = 200'000;

/// The column headers of the fixtures (Windows-1251): "Тур", "Хозяева", "Гости", "Счёт" for a
/// schedule; without the round for the games to play; "Команда", "Соперник", "Счёт" for those of a
/// single round.
std::vector<std::string> FixtureHeaders(const Fixtures& fixtures);

/// The cells of fixture `index` under FixtureHeaders: round, the teams' names, and the score of
/// the game that played it, empty while open: "3:1", the first named team's goals first. Where the
/// row names a host (a schedule, a double round) and the game was played at the other team's
/// ground, the score names the teams as they played, host first ("B – A 2:1"); a game on a
/// neutral field adds ", нейтральное поле".
std::vector<std::string> FixtureCells(const Fixtures& fixtures, std::int64_t index,
                                      const PlayedFixtures& played, std::span<const Result> results,
                                      std::span<const std::string> names);

/// Writes every fixture (`openOnly`: those still to play) into `grid` under a header row (the only
/// row when there is none to write), columns fitted. Throws AppError naming MaxExportedFixtures when there
/// are more rows.
void WriteFixtures(StringGrid& grid, const Fixtures& fixtures, const PlayedFixtures& played,
                   std::span<const Result> results, std::span<const std::string> names, bool openOnly);

} // namespace korvalen
