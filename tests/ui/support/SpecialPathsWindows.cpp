#include "support/SpecialPaths.h"

#include <windows.h>

namespace korvalen::testing {

// Windows' pipes and devices live outside the file system a dialog shows (\\.\pipe\, \\.\); the
// core's own tests cover its reserved names.
std::unique_ptr<SpecialPath> MakeSpecialPath(const TempDir&, const std::string&) {
    return nullptr;
}

int DiskFullSystemError() {
    return ERROR_DISK_FULL;
}

} // namespace korvalen::testing
