#pragma once
// What file tests look at after an operation: the names left in a folder, the code an operation fails with.

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace korvalen::testing {

/// The names of the entries of `folder` (temporaries and backups left behind show up here).
std::set<std::string> Listing(const std::filesystem::path& folder);

/// The code of the IoError `operation` throws, checking that it carries the code table's message;
/// 0 when it throws nothing.
int CodeOf(const std::function<void()>& operation);

} // namespace korvalen::testing
