#pragma once
// Splitting a text file's bytes into lines, shared by the table file and the team list file.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

/// Lines end at LF or CR LF; a lone CR is dropped and the line goes on; the last line needs no
/// line end, and a line end at the very end starts no further line; byte 26 as the first byte of a
/// line ends the file, inside a line it ends that line's text (the rest up to the line end is
/// skipped). An empty input has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

/// The same lines, handed one by one to `visit` without collecting them. The view is valid only
/// during the call; it points into `bytes` unless the line held a CR that had to be dropped.
void ForEachLine(std::string_view bytes, const std::function<void(std::string_view line)>& visit);

/// Runs `split(i)` for every i from 0 to count - 1, perhaps on several threads at once.
using PieceRunner = std::function<void(int count, const std::function<void(int piece)>& split)>;

/// The first `limit` of the same lines, as views that stay valid while `bytes` and `copies` live:
/// a line that held a CR to be dropped is kept in `copies`. The bytes are cut at line starts into
/// `pieces` pieces, which `run` splits into lines.
std::vector<std::string_view> LineViewsInPieces(std::string_view bytes, std::size_t limit,
                                                std::deque<std::string>& copies, int pieces,
                                                const PieceRunner& run);

} // namespace korvalen
