#pragma once
// The team record and the store of up to 6001 teams that the main window owns for the whole run.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

inline constexpr int MaxTeams = 6001;

/// A team: six texts, numbers held as decimal text (nomer, nazv = name, igry = game history,
/// zab = goals scored, prop = goals conceded, ochki = points).
struct kom {
    std::string nomer;
    std::string nazv;
    std::string igry;
    std::string zab;
    std::string prop;
    std::string ochki;

    friend bool operator==(const kom&, const kom&) = default;
};

/// A team's six texts as views, into a record or into the line of a table file that holds them.
struct TeamFields {
    std::string_view nomer;
    std::string_view nazv;
    std::string_view igry;
    std::string_view zab;
    std::string_view prop;
    std::string_view ochki;

    static TeamFields Of(const kom& team) {
        return {team.nomer, team.nazv, team.igry, team.zab, team.prop, team.ochki};
    }
};

/// The new team record for name `name` and number `number`: empty history, "0" goals and points.
kom NewTeam(std::string_view name, int number);

/// Throws CapacityError (in Russian) when `count` teams do not fit into the store.
void CheckCapacity(std::size_t count);

/// The store. Teams has exactly MaxTeams slots for the whole run and is never resized; the slots
/// from TeamCount on hold no team and keep whatever an earlier, longer table left in them. The file
/// it was read from or is saved to belongs to the open tournament, not to the store.
struct TeamStore {
    kom CurTeam;
    std::vector<kom> Teams = std::vector<kom>(MaxTeams);
    int TeamCount = 0;

    /// Moves `records` into Teams[0..n-1] and sets TeamCount to n. Throws CapacityError, changing
    /// nothing, when n > MaxTeams.
    void ReplaceTeams(std::vector<kom> records);

    /// Builds new team records for `names` in list order, team i numbered i + firstNumber, and sets
    /// TeamCount. Throws CapacityError, changing nothing, when there are more than MaxTeams names.
    void BuildFromNames(const std::vector<std::string>& names, int firstNumber);
};

} // namespace korvalen
