#pragma once
// What a season's games give the table: each team's record (history, goals, points) and the cells
// of its row of the cross table, exactly as recording the same games one by one after OK gives them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamefile/Season.h"
#include "model/TeamStore.h"

namespace korvalen {

/// The record of team `position`: its number and name, the history of the games shown in its row
/// in entry order (opponents named as the season names them now), goals and points summed from
/// "0". Throws ConvertError with recording's own message when a score's number cannot be read or a
/// sum leaves the 32-bit range.
kom DeriveRecord(const Season& season, int position);
/// Every team's record, in table order.
std::vector<kom> DeriveRecords(const Season& season);

/// The cells of team `position`'s row of the cross table that the games write: under each
/// opponent's column (opponent position + 2) the score of the last game shown there, as recording
/// wrote it (a home or neutral winner's score as typed, an away or neutral loser's mirrored and
/// trimmed), in column order; and whether the team played at all (only then does recording write
/// its goal and point cells).
struct DerivedRow {
    std::vector<std::pair<int, std::string>> results;
    bool played = false;
};
DerivedRow DeriveRow(const Season& season, int position);

/// A result cell of a team's row: its column and its text as recording wrote it, the text held
/// inside when it is short (nearly every score), so that writing the row touches no game again.
/// Left uninitialised when made, so that a table's worth of them costs nothing until written. A
/// long text is read from its game, so the cell is good while the season it came from is unchanged.
class ResultCell {
public:
    int Col() const { return col_; }
    /// The text; a long mirrored score is made in `scratch`, and the view then points into it.
    std::string_view Text(std::string& scratch) const;

private:
    friend class TeamDerivation;
    static constexpr std::uint8_t FromGame = 0xFF;
    std::int32_t col_;
    std::uint8_t size_; // the length of the text held inside, or FromGame
    bool mirrored_;     // FromGame: the loser's side of the game, whose score is mirrored and trimmed
    alignas(8) char bytes_[8]; // the text, or (FromGame) the game's address
};

/// Derives the teams of one season one at a time, each in one pass over its games: its record
/// and the result cells of its row, the same as DeriveRecord and DeriveRow give. Holds scratch
/// space for the season's size, so one is kept per thread and used for team after team; the
/// season must not change meanwhile.
class TeamDerivation {
public:
    explicit TeamDerivation(const Season& season);

    /// How many result cells team `position` of `season` can have at most: what `cells` must hold
    /// below.
    static std::size_t MaxCells(const Season& season, int position);
    /// Writes team `position`'s record into `record` and its row's result cells into `cells`, in
    /// column order, and returns how many cells there are. Throws as DeriveRecord does, writing
    /// nothing then.
    std::size_t Derive(int position, kom& record, ResultCell* cells);
    /// Only the result cells: for a season whose records were derived before, so that nothing
    /// can fail.
    std::size_t DeriveCells(int position, ResultCell* cells);

private:
    template <bool WithRecord> std::size_t Run(int position, kom* record, ResultCell* cells);
    int PositionOfTeam(std::int64_t id) const;

    const Season& season_;
    // One bit per column that got a cell, and the cell kept there: the last one given.
    std::vector<std::uint64_t> marked_;
    std::unique_ptr<ResultCell[]> cellAt_;
    std::string history_;
    std::string reversed_;
};

/// The caption recording gives Label6: the winner's history right after the last game on a
/// neutral field, empty when there was none. `lastNeutral` is that game's entry number.
std::string DeriveLabel6(const Season& season);

} // namespace korvalen
