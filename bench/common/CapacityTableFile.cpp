/*
 * Writes a generated tournament into a temporary folder of its own and keeps one such object per
 * team count for later calls.
 */
#include "common/CapacityTableFile.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "files/FileIo.h"

namespace korvalen::bench {

CapacityTableFile::CapacityTableFile(int teams) : tournament(MakeCapacityTournament(teams)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    folder = pattern;
    tableFile = (folder / "capacity.txt").string();
    WriteFileAtomically(tableFile, tournament.fileBytes);
}

CapacityTableFile::~CapacityTableFile() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

CapacityTableFile& SharedCapacityTableFile(int teams) {
    static std::map<int, std::unique_ptr<CapacityTableFile>> files;
    // A new count gets a null entry; if construction throws, it stays null and the next call tries
    // again.
    auto& file = files[teams];
    if (!file) {
        file = std::make_unique<CapacityTableFile>(teams);
    }
    return *file;
}

} // namespace korvalen::bench
