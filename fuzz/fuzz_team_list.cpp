// The team list reader on arbitrary bytes: one name per line as the reading rules cut them, or the
// capacity message for too many, and every list it gives survives a write and a read unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "model/Errors.h"
#include "model/TeamListFile.h"

using namespace korvalen;
using namespace korvalen::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = RefSplitLines(bytes);

    std::vector<std::string> names;
    try {
        names = ParseTeamList(bytes);
    } catch (const CapacityError& error) {
        KORVALEN_FUZZ_CHECK(lines.size() > static_cast<std::size_t>(MaxTeams), std::to_string(lines.size()));
        KORVALEN_FUZZ_CHECK(SameMessage(error, RefCapacityMessage(MaxTeams + 1)), std::string(error.what()));
        return 0;
    }
    KORVALEN_FUZZ_CHECK(names == lines, "names differ from the lines of " + std::string(bytes));

    std::string expected;
    for (const std::string& name : names)
        expected += name + "\r\n";
    const std::string written = FormatTeamList(names);
    KORVALEN_FUZZ_CHECK(written == expected, written);
    KORVALEN_FUZZ_CHECK(ParseTeamList(written) == names, written);
    return 0;
}
