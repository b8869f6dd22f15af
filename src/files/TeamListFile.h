#pragma once
// The team list file: one team name per line, CR LF after each.

#include <string>
#include <string_view>
#include <vector>

#include "files/FileIo.h"
#include "model/Progress.h"
#include "model/TeamStore.h"

namespace korvalen {

/// The names of a team list file's bytes; CapacityError for more than MaxTeams names. `stage`
/// hears after every line how much of the bytes is read (Cancelled stops it).
std::vector<std::string> ParseTeamList(std::string_view bytes, const ProgressStage& stage = {});

/// The bytes of a team list file: every name followed by CR LF.
std::string FormatTeamList(const std::vector<std::string>& names);

/// Reads a team list file (IoError, CapacityError; Cancelled when `stage` stops it).
std::vector<std::string> ReadTeamListFile(const std::string& fileName, const ProgressStage& stage = {});

/// Writes the names to `fileName` atomically through `writer` (IoError). A list that could not be
/// read back is refused before anything is written: CapacityError for more than MaxTeams names,
/// AppError for a name holding CR, LF or byte 26.
void WriteTeamListFile(const std::string& fileName, const std::vector<std::string>& names,
                       const FileWriter& writer = SystemFileWriter());

} // namespace korvalen
