#include "files/TeamListFile.h"

#include "files/FileIo.h"
#include "files/LineReader.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

// A line end or byte 26 in a name would come back as other names, so such a list is refused before
// anything is written rather than saved as a different list.
void CheckNamesCanBeSaved(const std::vector<std::string>& names) {
    static constexpr std::string_view unsafe("\r\n\x1a", 3);
    for (const std::string& name : names) {
        const std::size_t at = name.find_first_of(unsafe);
        if (at != std::string::npos) {
            throw AppError(Win1251("Список команд нельзя сохранить: в названии \"") + name +
                           Win1251("\" есть символ с кодом ") + std::to_string(int{name[at]}) +
                           Win1251(", который разрушил бы файл списка"));
        }
    }
}

} // namespace

std::vector<std::string> ParseTeamList(std::string_view bytes, const ProgressStage& stage) {
    std::vector<std::string> names;
    std::uint64_t parsed = 0; // the line ends counted as two bytes: near enough for a progress bar
    ForEachLine(bytes, [&](std::string_view line) {
        CheckCapacity(names.size() + 1);
        names.emplace_back(line);
        parsed += line.size() + 2;
        stage.Check(parsed, bytes.size());
    });
    return names;
}

std::string FormatTeamList(const std::vector<std::string>& names) {
    std::size_t total = 0;
    for (const std::string& name : names) {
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

std::vector<std::string> ReadTeamListFile(const std::string& fileName, const ProgressStage& stage) {
    return ParseTeamList(ReadFileBytes(fileName), stage);
}

void WriteTeamListFile(const std::string& fileName, const std::vector<std::string>& names,
                       const FileWriter& writer) {
    CheckCapacity(names.size());
    if (!fileName.empty()) {
        CheckNamesCanBeSaved(names);
    }
    WriteFileAtomically(fileName, FormatTeamList(names), writer);
}

} // namespace korvalen
