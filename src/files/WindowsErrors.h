#pragma once
// Windows error codes in the terms of the core's I/O errors.

#include <optional>

#include "model/Errors.h"

namespace korvalen {

/// The code of the table that means what the Windows error `error` (a GetLastError value) means,
/// if there is one: a missing file 2, a wrong name or folder 3, too many open files 4, a refused or
/// locked file 5, a full disk or quota 101.
std::optional<int> IoCodeForWindowsError(unsigned long error);

/// The error for the Windows error `error`: a code of the table where the meaning is the same,
/// else "I/O error N" with the Windows error number, followed by the system's own description of
/// the error in its language.
IoError IoErrorFromWindowsError(unsigned long error);

} // namespace korvalen
