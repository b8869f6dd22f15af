#pragma once
// The capacity tournament written once per benchmark program to a table file in a temporary folder.

#include <filesystem>
#include <string>

#include "common/CapacityTournament.h"

namespace korvalen::bench {

struct CapacityTableFile {
    CapacityTournament tournament = MakeCapacityTournament();
    std::filesystem::path folder; // removed with everything in it when the program ends
    std::string tableFile;

    CapacityTableFile();
    ~CapacityTableFile();
    CapacityTableFile(const CapacityTableFile&) = delete;
    CapacityTableFile& operator=(const CapacityTableFile&) = delete;
};

/// The one instance of the program, made on first use.
CapacityTableFile& SharedCapacityTableFile();

} // namespace korvalen::bench
