/*
 * Converts names between UTF-8 and UTF-16, calling Windows once for the length and again to fill a
 * string of that size.
 */
#include "files/WindowsNames.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "model/Errors.h"

namespace korvalen {

std::wstring WideName(const std::string& path) {
    constexpr int invalidName = 3;
    // Windows' calls end a name at its first NUL, so the rest would be silently ignored.
    if (path.find('\0') != std::string::npos) {
        throw IoError(invalidName);
    }
    if (path.empty()) {
        return {};
    }
    const int size = static_cast<int>(path.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0) {
        throw IoError(invalidName);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Name(std::wstring_view name) {
    // The conversion call treats a length of 0 as an error, so an empty name returns early.
    if (name.empty()) {
        return {};
    }
    const int size = static_cast<int>(name.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

} // namespace korvalen
