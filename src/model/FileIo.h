#pragma once
// Reading a whole file and replacing a file atomically; failures become IoError with the user's message.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalen {

/// The whole content of `path`. An empty name fails with I/O error 105 and touches no file.
std::string ReadFileBytes(const std::string& path);

/// Replaces the file `path` by `bytes` so that it holds either its old content or the new one,
/// never a mix: the bytes go to a temporary file in the same folder, are flushed to disk and then
/// renamed over the target, keeping the target's permission bits. A target that exists and is not
/// a regular file (a device such as /dev/full) is written in place. On failure the old file is
/// intact, no temporary file is left and IoError is thrown. An empty name fails with error 105.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

/// Test seam: after `bytes` more bytes have been written, every write fails with errno `err`.
/// Pass a negative `bytes` to switch the fault off.
void SetWriteFaultForTesting(long long bytes, int err);

} // namespace korvalen
