/*
 * Converts between team names and a text file with one name per line, applying the store's
 * capacity limit both when reading and when writing.
 */
#include "model/TeamListFile.h"

#include "model/FileIo.h"
#include "model/LineReader.h"

namespace korvalen {

std::vector<std::string> ParseTeamList(std::string_view bytes) {
    std::vector<std::string> names;
    ForEachLine(bytes, [&](std::string_view line) {
        // Counts the name about to be added, so parsing stops at the first one too many.
        CheckCapacity(names.size() + 1);
        names.emplace_back(line);
    });
    return names;
}

std::string FormatTeamList(const std::vector<std::string>& names) {
    std::size_t total = 0;
    for (const std::string& name : names) {
        // The 2 is for the CR LF after each name.
        total += name.size() + 2;
    }
    std::string bytes;
    bytes.reserve(total);
    for (const std::string& name : names) {
        bytes += name;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> ReadTeamListFile(const std::string& fileName) {
    return ParseTeamList(ReadFileBytes(fileName));
}

void WriteTeamListFile(const std::string& fileName, const std::vector<std::string>& names) {
    // Must precede the write: an oversized list then throws with the target file untouched.
    CheckCapacity(names.size());
    WriteFileAtomically(fileName, FormatTeamList(names));
}

} // namespace korvalen
