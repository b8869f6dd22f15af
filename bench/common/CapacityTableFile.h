#pragma once
// A generated tournament written once per benchmark program to a table file in a temporary folder.

#include <filesystem>
#include <string>

#include "common/CapacityTournament.h"
#include "model/TeamStore.h"

namespace korvalen::bench {

struct CapacityTableFile {
    CapacityTournament tournament;
    std::filesystem::path folder; // removed with everything in it when the program ends
    std::string tableFile;

    explicit CapacityTableFile(int teams = MaxTeams);
    ~CapacityTableFile();
    CapacityTableFile(const CapacityTableFile&) = delete;
    CapacityTableFile& operator=(const CapacityTableFile&) = delete;
};

/// The one instance of the program for `teams` teams (about 100 games each), made on first use.
CapacityTableFile& SharedCapacityTableFile(int teams = MaxTeams);

} // namespace korvalen::bench
