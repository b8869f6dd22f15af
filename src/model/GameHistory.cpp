/*
 * Works on five-place score texts and backslash-separated histories, and adds results to a team
 * record whose totals are themselves decimal text. A ConvertError can therefore come from a stored
 * total as well as from the score.
 */
#include "model/GameHistory.h"

#include "model/Convert.h"

namespace korvalen {

std::string_view ScoreFirstText(std::string_view score) {
    return Trim(score.substr(0, 2));
}

// The length test comes first because substr throws out_of_range when its start lies beyond the
// end.
std::string_view ScoreSecondText(std::string_view score) {
    return score.size() <= 3 ? std::string_view() : Trim(score.substr(3, 2));
}

std::string AppendGameEntry(std::string_view history, std::string_view opponent, std::string_view score) {
    // The entry goes in front of the last character, so from the second entry on the history
    // ends in two backslashes; readers rely only on empty pieces being skipped.
    const std::size_t at = history.empty() ? 0 : history.size() - 1;
    std::string result;
    result.reserve(history.size() + opponent.size() + score.size() + 3);
    result.append(history.substr(0, at));
    result += '\\';
    result.append(opponent);
    result += '!';
    result.append(score);
    result += '\\';
    // Puts back the character held out above: "\A!3:1\" plus B and "12:03" gives
    // "\A!3:1\B!12:03\\".
    result.append(history.substr(at));
    return result;
}

std::string AddGoalsTo(kom& r, std::string_view score) {
    const std::int32_t first = StrToInt(ScoreFirstText(score));
    const std::int32_t zab = CheckedAdd(StrToInt(r.zab), first);
    const std::int32_t second = StrToInt(ScoreSecondText(score));
    const std::int32_t prop = CheckedAdd(StrToInt(r.prop), second);
    // Both sums are ready before either field is assigned, which keeps r whole when a conversion
    // fails.
    r.zab = IntToStr(zab);
    r.prop = IntToStr(prop);
    return r.zab + ":" + r.prop;
}

std::string AddPointsTo(kom& r, int points) {
    r.ochki = IntToStr(CheckedAdd(StrToInt(r.ochki), points));
    return r.ochki;
}

std::string ReverseText(std::string_view score) {
    if (score.size() != 5) {
        return std::string(score.rbegin(), score.rend());
    }
    const auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    // Two digits keep their order; otherwise the places swap, so a blank stays on the outer side:
    // " 3" becomes "3 ".
    const auto pair = [&](char left, char right) {
        return isDigit(left) && isDigit(right) ? std::string{left, right} : std::string{right, left};
    };
    return pair(score[3], score[4]) + score[2] + pair(score[0], score[1]);
}

std::vector<GameEntry> DecodeGames(std::string_view history) {
    std::vector<GameEntry> entries;
    ForEachGame(history, [&entries](const GameEntry& entry) { entries.push_back(entry); });
    return entries;
}

} // namespace korvalen
