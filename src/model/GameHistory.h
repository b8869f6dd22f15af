#pragma once
// The score text ("12:03", " 3:1 ") and a team's game history ("\A! 3:1 \B!12:03\\").

#include <string>
#include <string_view>
#include <vector>

#include "model/Convert.h"
#include "model/TeamStore.h"

namespace korvalen {

/// One entry of a history; the views point into the decoded history text.
struct GameEntry {
    std::string_view opponent; // the opponent's name, not trimmed
    std::string_view score;    // the score text without its outer blanks
};

/// The texts of the score's two numbers: places 1-2 and places 4-5, trimmed (may be empty).
std::string_view ScoreFirstText(std::string_view score);
std::string_view ScoreSecondText(std::string_view score);

/// The history `history` with the entry "\" + opponent + "!" + score + "\" inserted in front of
/// its last character (at the start of an empty history).
std::string AppendGameEntry(std::string_view history, std::string_view opponent, std::string_view score);

/// Adds the score's first number to r.zab and the second to r.prop and returns zab + ":" + prop.
/// Converts in the order first number, zab, second number, prop; on any failure (ConvertError)
/// r is left unchanged.
std::string AddGoalsTo(kom& r, std::string_view score);

/// Adds p to r.ochki and returns the new text; r is unchanged on failure (ConvertError).
std::string AddPointsTo(kom& r, int points);

/// The score seen from the other team: " 3:1 " -> " 1:3 ", "12:03" -> "03:12", "12:3 " -> " 3:12".
/// A text that is not five characters long comes back reversed.
std::string ReverseText(std::string_view score);

/// The entries of a history in order. The views point into `history`, which must outlive them.
std::vector<GameEntry> DecodeGames(std::string_view history);

/// Calls `visit(entry)` for the entries of `history` in order, as DecodeGames finds them but with
/// each score as the history holds it, outer blanks included (a game read back must carry the
/// text that was recorded). Allocates nothing.
template <typename Visit> void ForEachRawGame(std::string_view history, Visit&& visit) {
    std::size_t start = 0;
    while (start <= history.size()) {
        std::size_t end = history.find('\\', start);
        if (end == std::string_view::npos) {
            end = history.size();
        }
        const std::string_view piece = history.substr(start, end - start);
        const std::size_t bang = piece.find('!');
        if (!piece.empty() && bang != std::string_view::npos) {
            visit(GameEntry{piece.substr(0, bang), piece.substr(bang + 1)});
        }
        start = end + 1;
    }
}

/// Calls `visit(entry)` for the entries of `history` in order, as DecodeGames finds them, without
/// allocating: the tables decode every history of a table at once.
template <typename Visit> void ForEachGame(std::string_view history, Visit&& visit) {
    ForEachRawGame(history, [&](const GameEntry& entry) { visit(GameEntry{entry.opponent, Trim(entry.score)}); });
}

} // namespace korvalen
