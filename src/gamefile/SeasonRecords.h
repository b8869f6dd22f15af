#pragma once
// What a season's games give the table: each team's record (history, goals, points) and the cells
// of its row of the cross table, exactly as recording the same games one by one after OK gives them.

#include <string>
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

/// The caption recording gives Label6: the winner's history right after the last game on a
/// neutral field, empty when there was none. `lastNeutral` is that game's entry number.
std::string DeriveLabel6(const Season& season);

} // namespace korvalen
