#include "model/LineReader.h"

#include <algorithm>
#include <cstring>

namespace korvalen {

namespace {
constexpr char kEndOfFile = 26;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    // Each turn reads one line; whole runs of plain bytes are appended at once so that a line of
    // megabytes costs one pass.
    while (i < size && data[i] != kEndOfFile) {
        std::string line;
        while (i < size) {
            std::size_t j = i;
            while (j < size && data[j] != '\n' && data[j] != '\r' && data[j] != kEndOfFile)
                ++j;
            line.append(data + i, j - i);
            i = j;
            if (i == size)
                break;
            const char c = data[i];
            if (c == '\n') {
                ++i;
                break;
            }
            if (c == '\r') {
                // Either the CR of CR LF, which the LF then ends, or a lone CR, dropped.
                ++i;
                continue;
            }
            // Byte 26 inside a line: the rest of the line up to its LF is skipped.
            const void* lf = std::memchr(data + i, '\n', size - i);
            i = lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
            break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace korvalen
