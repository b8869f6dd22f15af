#include "files/WindowsErrors.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace korvalen {

std::optional<int> IoCodeForWindowsError(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
        return 4;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    // ReplaceFileW's own failures: the old file is in use and could not be set aside.
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return 5;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return 101;
    default:
        return std::nullopt;
    }
}

namespace {

// The system's description of `error` in Windows-1251, without its closing period and line end;
// empty when the system has none. A Russian system describes its errors in Russian, which the
// code page holds; a character it lacks shows as "?".
std::string Description(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return {};
    }
    std::wstring wide(text, length);
    ::LocalFree(text);
    while (!wide.empty() &&
           (wide.back() == L'.' || wide.back() == L' ' || wide.back() == L'\r' || wide.back() == L'\n')) {
        wide.pop_back();
    }
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int bytes = ::WideCharToMultiByte(1251, 0, wide.data(), size, nullptr, 0, "?", nullptr);
    std::string description(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(1251, 0, wide.data(), size, description.data(), bytes, "?", nullptr);
    return description;
}

} // namespace

IoError IoErrorFromWindowsError(unsigned long error) {
    if (const auto code = IoCodeForWindowsError(error)) {
        return IoError(*code);
    }
    std::string message = "I/O error " + std::to_string(error);
    if (const std::string description = Description(error); !description.empty()) {
        message += ": " + description;
    }
    return IoError(static_cast<int>(error), message);
}

} // namespace korvalen
