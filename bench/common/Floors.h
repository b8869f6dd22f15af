#pragma once
// The floors every operation on a table file is compared with: reading its bytes into memory that
// is already there, and reading it into the store.

#include <string>

namespace korvalen::bench {

/// Reads the whole file `path` into `buffer` and returns the number of bytes read. The buffer keeps
/// its pages between calls (they are touched once when it first grows), so from the second call on
/// this costs the copy of the bytes alone, not the kernel handing out fresh pages.
std::size_t ReadIntoReusedBuffer(const std::string& path, std::string& buffer);

} // namespace korvalen::bench
