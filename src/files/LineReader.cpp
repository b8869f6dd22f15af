#include "files/LineReader.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace korvalen {

namespace {

constexpr char kEndOfFile = 26;

// The position of `c` in [from, to), or `to`. memchr scans many bytes per step, which keeps a
// file of tens of megabytes at the cost of copying it.
const char* Find(const char* from, const char* to, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
    return found == nullptr ? to : static_cast<const char*>(found);
}

// The lines one by one to `visit`, until it returns false. Tells whether a byte 26 beginning a line
// ended them.
template <typename Visit> bool VisitLines(std::string_view bytes, Visit&& visit) {
    std::string scratch;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end && *p != kEndOfFile) {
        const char* const lineEnd = Find(p, end, '\n');
        // A byte 26 inside the line ends its text; the rest up to the line end is skipped.
        const char* textEnd = Find(p, lineEnd, kEndOfFile);
        // Every CR is dropped: the one of CR LF and a lone one alike. Only the CR of CR LF is
        // common, and it is simply cut off; a line with any other CR is copied without them.
        if (textEnd > p && textEnd[-1] == '\r' && textEnd == lineEnd) {
            --textEnd;
        }
        const char* const firstCr = Find(p, textEnd, '\r');
        bool more = true;
        if (firstCr == textEnd) {
            more = visit(std::string_view(p, static_cast<std::size_t>(textEnd - p)), false);
        } else {
            scratch.clear();
            for (const char* run = p; run < textEnd;) {
                const char* const cr = Find(run, textEnd, '\r');
                scratch.append(run, cr);
                run = cr + 1;
            }
            more = visit(std::string_view(scratch), true);
        }
        if (!more) {
            return false;
        }
        p = lineEnd == end ? end : lineEnd + 1;
    }
    return p < end;
}

// The lines of `bytes`, at most `limit`, as views; tells whether a byte 26 beginning a line ended them.
bool CollectLineViews(std::string_view bytes, std::size_t limit, std::deque<std::string>& copies,
                      std::vector<std::string_view>& lines) {
    return VisitLines(bytes, [&](std::string_view line, bool copied) {
        if (lines.size() == limit) {
            return false;
        }
        lines.push_back(copied ? std::string_view(copies.emplace_back(line)) : line);
        return true;
    });
}

} // namespace

void ForEachLine(std::string_view bytes, const std::function<void(std::string_view line)>& visit) {
    VisitLines(bytes, [&visit](std::string_view line, bool) {
        visit(line);
        return true;
    });
}

std::vector<std::string_view> LineViewsInPieces(std::string_view bytes, std::size_t limit,
                                                std::deque<std::string>& copies, int pieces,
                                                const PieceRunner& run) {
    // A piece starts just after a line end, which is where a line starts.
    pieces = std::max(1, pieces);
    std::vector<std::size_t> starts{0};
    for (int i = 1; i < pieces; ++i) {
        const std::size_t from = std::max(starts.back(), bytes.size() / static_cast<std::size_t>(pieces) * i);
        const std::size_t lineEnd = bytes.find('\n', from);
        starts.push_back(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
    }
    starts.push_back(bytes.size());
    struct Piece {
        std::vector<std::string_view> lines;
        std::deque<std::string> copies;
        bool ended = false;
    };
    std::vector<Piece> split(static_cast<std::size_t>(pieces));
    run(pieces, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        Piece& piece = split[at];
        piece.ended = CollectLineViews(bytes.substr(starts[at], starts[at + 1] - starts[at]), limit,
                                       piece.copies, piece.lines);
    });
    // The pieces' own copies go with them: the few lines kept in copies are copied once more.
    const std::less<const char*> before;
    const auto inBytes = [&](std::string_view line) {
        return !before(line.data(), bytes.data()) && !before(bytes.data() + bytes.size(), line.data());
    };
    std::vector<std::string_view> lines;
    for (const Piece& piece : split) {
        for (const std::string_view line : piece.lines) {
            if (lines.size() == limit) {
                return lines;
            }
            lines.push_back(inBytes(line) ? line : std::string_view(copies.emplace_back(line)));
        }
        if (piece.ended) {
            break;
        }
    }
    return lines;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    ForEachLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace korvalen
