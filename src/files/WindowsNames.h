#pragma once
// File names between the core, which holds them as UTF-8, and Windows' wide-character calls.

#include <string>
#include <string_view>

namespace korvalen {

/// The name `path` as Windows' wide calls take it. IoError 3 (a wrong name) for a name that is not
/// UTF-8 or holds a NUL: it names no file.
std::wstring WideName(const std::string& path);

/// A name Windows gave, as UTF-8.
std::string Utf8Name(std::wstring_view name);

} // namespace korvalen
