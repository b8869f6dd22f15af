// The table file reader on arbitrary bytes: it gives one record per line as the reading rules cut
// them, or refuses too many lines with the capacity message, and clean records survive a write and
// a read unchanged. The line views and fields Open builds its rows from agree with the records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "files/LineReader.h"
#include "files/TableFile.h"
#include "model/Errors.h"

using namespace korvalen;
using namespace korvalen::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = RefSplitLines(bytes);

    // The views Open builds its rows from are the same lines, however the bytes are cut in pieces,
    // and their fields the same records.
    for (const int pieces : {1, 2, 3, 7}) {
        std::deque<std::string> copies;
        const std::vector<std::string_view> views = LineViewsInPieces(
            bytes, MaxTeams + 1, copies, pieces, [](int count, const std::function<void(int)>& split) {
                for (int i = 0; i < count; ++i) {
                    split(i);
                }
            });
        KORVALEN_FUZZ_CHECK(views.size() == std::min(lines.size(), static_cast<std::size_t>(MaxTeams) + 1),
                            std::to_string(views.size()) + " views in " + std::to_string(pieces) + " pieces");
        for (std::size_t i = 0; i < views.size(); ++i) {
            KORVALEN_FUZZ_CHECK(views[i] == lines[i], "line " + lines[i]);
            const TeamFields cut = CutTableLine(views[i]);
            const kom expected = RefParseTableLine(lines[i]);
            KORVALEN_FUZZ_CHECK(cut.nomer == expected.nomer && cut.nazv == expected.nazv &&
                                    cut.igry == expected.igry && cut.zab == expected.zab &&
                                    cut.prop == expected.prop && cut.ochki == expected.ochki,
                                "line " + lines[i]);
            KORVALEN_FUZZ_CHECK(CutTableLine(views[i], 2).nazv == expected.nazv, "line " + lines[i]);
        }
    }

    std::vector<kom> records;
    try {
        records = ParseTableFile(bytes);
    } catch (const CapacityError& error) {
        KORVALEN_FUZZ_CHECK(lines.size() > static_cast<std::size_t>(MaxTeams), std::to_string(lines.size()));
        KORVALEN_FUZZ_CHECK(SameMessage(error, RefCapacityMessage(MaxTeams + 1)), std::string(error.what()));
        return 0;
    }
    KORVALEN_FUZZ_CHECK(lines.size() <= static_cast<std::size_t>(MaxTeams), std::to_string(lines.size()));
    KORVALEN_FUZZ_CHECK(records.size() == lines.size(), std::to_string(records.size()) + " records for " +
                                                            std::to_string(lines.size()) + " lines");

    bool clean = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        KORVALEN_FUZZ_CHECK(records[i] == RefParseTableLine(lines[i]), "line " + lines[i]);
        KORVALEN_FUZZ_CHECK(ParseTableLine(lines[i]) == records[i], "line " + lines[i]);
        clean = clean && IsCleanRecord(records[i]);
    }

    const std::string written = FormatTableFile(records.data(), static_cast<int>(records.size()));
    if (clean) {
        KORVALEN_FUZZ_CHECK(ParseTableFile(written) == records, written);
    }
    // Every written line is the six fields, each closed by "|", then CR LF.
    std::string expected;
    for (const kom& team : records) {
        expected += team.nomer + "|" + team.nazv + "|" + team.igry + "|" + team.zab + "|" + team.prop + "|" +
                    team.ochki + "|\r\n";
    }
    KORVALEN_FUZZ_CHECK(written == expected, written);
    return 0;
}
