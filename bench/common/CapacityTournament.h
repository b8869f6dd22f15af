#pragma once
// The largest legal tournament, generated deterministically: 6001 teams with Cyrillic names in
// Windows-1251 and about 100 recorded games per team.

#include <string>
#include <vector>

#include "model/TeamStore.h"

namespace korvalen::bench {

struct CapacityTournament {
    std::vector<kom> teams; // MaxTeams records as a table file would hold them
    std::string fileBytes;  // the table file of those records
};

/// The same tournament on every call with the same arguments.
CapacityTournament MakeCapacityTournament(int teamCount = MaxTeams, int gamesPerTeam = 100);

} // namespace korvalen::bench
