#pragma once
// The table file: one line per team, the six fields each followed by "|", CR LF after each line.

#include <string>
#include <string_view>
#include <vector>

#include "files/FileIo.h"
#include "model/Progress.h"
#include "model/TeamStore.h"

namespace korvalen {

/// The line of one team, without its line end: "1|North|\South! 2:1 \|2|1|3|".
std::string FormatTableLine(const kom& team);

/// Cuts a line at "|" into the six fields; missing fields stay empty, pieces after the sixth "|"
/// and text after the last "|" are dropped. Nothing is trimmed or tested.
kom ParseTableLine(std::string_view line);
/// The same fields as views into `line`; only the first `fields` of them are cut, the others stay
/// empty (a line's name is its second field, cut without reading the rest of the line).
TeamFields CutTableLine(std::string_view line, int fields = 6);

/// The bytes of a table file holding `count` teams starting at `teams`.
std::string FormatTableFile(const kom* teams, int count);

/// The records of a table file's bytes; CapacityError for more than MaxTeams lines. `stage` hears
/// after every line how much of the bytes is parsed (Cancelled stops it).
std::vector<kom> ParseTableFile(std::string_view bytes, const ProgressStage& stage = {});

/// Table > Save: writes Teams[0..TeamCount-1] to `fileName` (atomically; IoError). A
/// table with a field holding "|", CR, LF or byte 26 is refused with AppError before anything is
/// written, since it would not read back as the same teams. `writer` puts the bytes into the file.
void WriteTableFile(const TeamStore& store, const std::string& fileName,
                    const FileWriter& writer = SystemFileWriter());

/// Reads the whole table file `fileName`. Only when it was read and parsed without error does it
/// replace the store's records and TeamCount; on failure the store is unchanged and IoError or
/// CapacityError is thrown.
void ReadTableFile(TeamStore& store, const std::string& fileName);

} // namespace korvalen
