// The team list reader on arbitrary bytes: one name per line as the reading rules cut them, or the
// capacity message for too many, every list it gives survives a write and a read unchanged, and a
// table made of its names is saved only when every name can come back from the table file.

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "FuzzSupport.h"
#include "files/TableFile.h"
#include "files/TeamListFile.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

using namespace korvalen;
using namespace korvalen::fuzz;

namespace {

std::string ScratchFile() {
    static const std::string file = [] {
        char inMemory[] = "/dev/shm/korvalen-team-list-XXXXXX";
        char onDisk[] = "/tmp/korvalen-team-list-XXXXXX";
        const char* folder = ::mkdtemp(inMemory);
        if (!folder && !(folder = ::mkdtemp(onDisk))) {
            std::abort();
        }
        return std::string(folder) + "/table.txt";
    }();
    return file;
}

} // namespace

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
    for (const std::string& name : names) {
        expected += name + "\r\n";
    }
    const std::string written = FormatTeamList(names);
    KORVALEN_FUZZ_CHECK(written == expected, written);
    KORVALEN_FUZZ_CHECK(ParseTeamList(written) == names, written);

    // These names as teams saved into a table: refused, naming the first team whose name holds a
    // bar, since it would not read back. The save goes to a file in memory (a device such as
    // /dev/null is refused as no regular file).
    static TeamStore store;
    store.BuildFromNames(names, 0);
    const auto withBar = std::find_if(names.begin(), names.end(), [](const std::string& name) {
        return name.find('|') != std::string::npos;
    });
    try {
        WriteTableFile(store, ScratchFile());
        KORVALEN_FUZZ_CHECK(withBar == names.end(), "a table with the name " + *withBar + " was saved");
    } catch (const AppError& error) {
        KORVALEN_FUZZ_CHECK(withBar != names.end(), std::string(error.what()));
        KORVALEN_FUZZ_CHECK(
            SameMessage(error, Win1251("Таблицу нельзя сохранить: у команды \"") + *withBar +
                                   Win1251("\" в данных есть символ \"|\", который разрушил бы "
                                           "файл таблицы")),
            std::string(error.what()));
    }
    return 0;
}
