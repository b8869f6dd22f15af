/*
 * Turns failed system calls into errors with a numeric code and a message, and makes file names
 * showable in Windows-1251. An errno is first looked up among the table's codes; without a match,
 * the errno itself becomes the code and the system's description joins the message.
 */
#include "model/Errors.h"

#include <cerrno>
#include <cstring>

#include "model/Cp1251.h"

namespace korvalen {

IoError::IoError(int code) : IoError(code, IoErrorMessage(code)) {}

IoError::IoError(int code, const std::string& message) : AppError(message), code_(code) {}

std::string IoErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    // Codes without a text of their own end here, such as the 105 that FileIo.cpp throws for an
    // empty file name: "I/O error 105".
    default:
        return "I/O error " + std::to_string(code);
    }
}

std::optional<int> IoCodeForErrno(int err) {
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return 5;
    case ENOSPC:
#ifdef EDQUOT // not in every C library, such as Windows'
    case EDQUOT:
#endif
    case EFBIG:
        return 101;
    default:
        return std::nullopt;
    }
}

IoError IoErrorFromErrno(int err) {
    if (const auto code = IoCodeForErrno(err)) {
        return IoError(*code);
    }
    // The untranslated description: the message must stay Windows-1251 whatever the locale.
#if defined(__GLIBC__)
    const char* description = ::strerrordesc_np(err);
#else
    const char* description = std::strerror(err);
#endif
    std::string message = "I/O error " + std::to_string(err);
    // The description is null for a number glibc does not know; the message then ends after the
    // number.
    if (description != nullptr) {
        message += ": ";
        message += description;
    }
    return IoError(err, message);
}

std::string FileNameForMessage(const std::string& path) {
    std::string shown;
    std::string_view rest = path;
    while (!rest.empty()) {
        // Each round keeps the convertible start of `rest`, adds one "?" and drops at least one
        // byte, so the loop ends. For "a中b", `bad` is 1, the three bytes of the refused character
        // go, and "b" converts in the next round, giving "a?b".
        std::size_t bad = 0;
        if (auto converted = TryUtf8ToCp1251(rest, &bad)) {
            return shown + *converted;
        }
        shown += TryUtf8ToCp1251(rest.substr(0, bad)).value_or("");
        shown += '?';
        // Skip the refused character: its lead byte and the continuation bytes after it.
        std::size_t next = bad + 1;
        // Stray continuation bytes are taken in the same step, so a run of them shows as a single
        // "?".
        while (next < rest.size() && (static_cast<unsigned char>(rest[next]) & 0xC0) == 0x80) {
            ++next;
        }
        rest.remove_prefix(next);
    }
    return shown;
}

} // namespace korvalen
