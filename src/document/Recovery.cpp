/*
 * Turns a recovery copy into the bytes of its file and back. After the header come three decimal
 * lines, then the name and the table as raw bytes. The parser takes the fields in the order they
 * were written, carrying one position forward, and each check that fails throws the same AppError,
 * so a caller gets a whole copy or none.
 */
#include "document/Recovery.h"

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

const std::string_view Header = "KORVALEN RECOVERY 1\n";

AppError NotACopy() {
    return AppError(Win1251("Копия таблицы для восстановления повреждена и удалена"));
}

// The next line of `bytes` from `pos`, without its "\n".
std::string_view Line(std::string_view bytes, std::size_t& pos) {
    const std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
        throw NotACopy();
    }
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    return line;
}

std::int64_t Number(std::string_view text) {
    // Eighteen digits at most keep the value below 10^18, so the sum below cannot overflow 64
    // bits.
    if (text.empty() || text.size() > 18) {
        throw NotACopy();
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            throw NotACopy();
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string FormatRecoveryFile(const RecoveryCopy& copy) {
    std::string bytes(Header);
    bytes += std::to_string(static_cast<int>(copy.kind)) + "\n";
    bytes += std::to_string(copy.writtenAt) + "\n";
    // The length in bytes goes before the name, so a name holding a line break still reads back
    // whole.
    bytes += std::to_string(copy.fileName.size()) + "\n";
    bytes += copy.fileName + "\n";
    bytes += copy.table;
    return bytes;
}

RecoveryCopy ParseRecoveryFile(std::string_view bytes) {
    if (bytes.substr(0, Header.size()) != Header) {
        throw NotACopy();
    }
    std::size_t pos = Header.size();
    RecoveryCopy copy;
    const std::int64_t kind = Number(Line(bytes, pos));
    if (kind > static_cast<int>(FileKind::TeamList)) {
        throw NotACopy();
    }
    copy.kind = static_cast<FileKind>(kind);
    copy.writtenAt = Number(Line(bytes, pos));
    // A time no clock gives (beyond the year 9999) cannot be shown: the copy is not one of ours.
    if (copy.writtenAt > LatestRecoveryTime) {
        throw NotACopy();
    }
    const std::int64_t nameSize = Number(Line(bytes, pos));
    // The 1 counts the line break after the name: with a size of 5, bytes[pos + 5] must be that
    // break and the table starts at pos + 6.
    if (nameSize < 0 || static_cast<std::uint64_t>(nameSize) + 1 > bytes.size() - pos ||
        bytes[pos + static_cast<std::size_t>(nameSize)] != '\n') {
        throw NotACopy();
    }
    copy.fileName = std::string(bytes.substr(pos, static_cast<std::size_t>(nameSize)));
    copy.table = std::string(bytes.substr(pos + static_cast<std::size_t>(nameSize) + 1));
    return copy;
}

} // namespace korvalen
