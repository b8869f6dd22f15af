#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvalen::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// The full name of `name` inside the folder.
    std::string File(std::string_view name) const;

private:
    std::filesystem::path path_;
};

/// Writes `bytes` to `path` as they are (test fixtures).
void WriteBytes(const std::string& path, std::string_view bytes);
/// Reads the whole file `path`.
std::string ReadBytes(const std::string& path);

} // namespace korvalen::testing
