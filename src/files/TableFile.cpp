#include "files/TableFile.h"

#include <algorithm>
#include <span>

#include "files/FileIo.h"
#include "files/LineReader.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

std::size_t LineSize(const kom& t) {
    return t.nomer.size() + t.nazv.size() + t.igry.size() + t.zab.size() + t.prop.size() + t.ochki.size() + 6;
}

void AppendLine(std::string& out, const kom& t) {
    for (const std::string* field : {&t.nomer, &t.nazv, &t.igry, &t.zab, &t.prop, &t.ochki}) {
        out += *field;
        out += '|';
    }
}

// A field holding a bar, a line end or byte 26 would come back as other teams. Only names loaded
// from a team list file can bring one in (the team list accepts them, OK refuses them), so such a
// table is refused before anything is written rather than saved corrupted.
void CheckFieldsCanBeSaved(const kom* teams, int count) {
    static constexpr std::string_view unsafe("|\r\n\x1a", 4);
    for (int i = 0; i < count; ++i) {
        const kom& t = teams[i];
        for (const std::string* field : {&t.nomer, &t.nazv, &t.igry, &t.zab, &t.prop, &t.ochki}) {
            const std::size_t at = field->find_first_of(unsafe);
            if (at == std::string::npos) {
                continue;
            }
            const char c = (*field)[at];
            const std::string shown = c == '|' ? "\"|\"" : Win1251("с кодом ") + std::to_string(int{c});
            throw AppError(Win1251("Таблицу нельзя сохранить: у команды \"") + t.nazv +
                           Win1251("\" в данных есть символ ") + shown +
                           Win1251(", который разрушил бы файл таблицы"));
        }
    }
}

} // namespace

std::string FormatTableLine(const kom& team) {
    std::string line;
    line.reserve(LineSize(team));
    AppendLine(line, team);
    return line;
}

TeamFields CutTableLine(std::string_view line, int fields) {
    TeamFields cut;
    std::string_view* const all[] = {&cut.nomer, &cut.nazv, &cut.igry, &cut.zab, &cut.prop, &cut.ochki};
    std::size_t start = 0;
    for (std::string_view* field : std::span(all).first(static_cast<std::size_t>(std::clamp(fields, 0, 6)))) {
        const std::size_t bar = line.find('|', start);
        if (bar == std::string_view::npos) {
            break;
        }
        *field = line.substr(start, bar - start);
        start = bar + 1;
    }
    return cut;
}

kom ParseTableLine(std::string_view line) {
    const TeamFields cut = CutTableLine(line);
    return kom{std::string(cut.nomer), std::string(cut.nazv), std::string(cut.igry),
               std::string(cut.zab),   std::string(cut.prop), std::string(cut.ochki)};
}

std::string FormatTableFile(const kom* teams, int count) {
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += LineSize(teams[i]) + 2;
    }
    std::string bytes;
    bytes.reserve(total);
    for (int i = 0; i < count; ++i) {
        AppendLine(bytes, teams[i]);
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<kom> ParseTableFile(std::string_view bytes, const ProgressStage& stage) {
    // Refusing at the first line too many keeps an oversized file from being parsed whole.
    std::vector<kom> records;
    std::uint64_t parsed = 0; // the line ends counted as two bytes: near enough for a progress bar
    ForEachLine(bytes, [&](std::string_view line) {
        CheckCapacity(records.size() + 1);
        records.push_back(ParseTableLine(line));
        parsed += line.size() + 2;
        stage.Check(parsed, bytes.size());
    });
    return records;
}

void WriteTableFile(const TeamStore& store, const std::string& fileName, const FileWriter& writer) {
    if (!fileName.empty()) {
        CheckFieldsCanBeSaved(store.Teams.data(), store.TeamCount);
    }
    WriteFileAtomically(fileName, FormatTableFile(store.Teams.data(), store.TeamCount), writer);
}

void ReadTableFile(TeamStore& store, const std::string& fileName) {
    std::vector<kom> records = ParseTableFile(ReadFileBytes(fileName));
    store.ReplaceTeams(std::move(records));
}

} // namespace korvalen
