// Game histories and the score routines: entries appended with clean names decode to themselves in
// order, the store routines change only their team, goals and points add up as the number rules say
// or fail with the first refused text leaving the record as it was, and mirroring a score twice
// gives it back.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "model/Convert.h"
#include "model/Errors.h"
#include "model/GameHistory.h"

using namespace korvalen;
using namespace korvalen::fuzz;

namespace {

// Copies every byte that does not occur in `banned`, so arbitrary fuzz bytes are filtered rather
// than the input rejected; the result can be shorter than the input or empty.
std::string Without(std::string text, std::string_view banned) {
    std::string out;
    for (char c : text) {
        if (banned.find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

// Takes at most two bytes starting at `first`. "12:05" gives "12" at 0 and "05" at 3, while "3:1"
// gives "3:" at 0 and nothing at 3. The size test is needed because substr throws when the start
// lies past the end.
std::string_view Places(std::string_view score, std::size_t first) {
    return first < score.size() ? score.substr(first, 2) : std::string_view{};
}

// The outcome the number rules give for adding `score` to zab and prop: the first refused text in
// the order first number, zab, second number, prop; a sum out of range is refused as well.
void CheckAddGoals(const kom& before, std::string_view score) {
    // The routine under test works on this copy, so `before` stays available for the comparisons
    // after success and after failure.
    kom r = before;
    const std::string_view firstText = RefTrim(Places(score, 0));
    const std::string_view secondText = RefTrim(Places(score, 3));
    KORVALEN_FUZZ_CHECK(ScoreFirstText(score) == firstText, std::string(score));
    KORVALEN_FUZZ_CHECK(ScoreSecondText(score) == secondText, std::string(score));

    // At most one of these two ends up filled: `sums` when the addition must succeed, `allowed`
    // when it must be refused. Both are settled before the call, because `order` holds views into
    // `r`, which AddGoalsTo may modify.
    std::vector<std::string> allowed;
    std::optional<std::pair<std::int64_t, std::int64_t>> sums;
    const auto first = RefStrToInt(firstText);
    const auto zab = RefStrToInt(r.zab);
    const auto second = RefStrToInt(secondText);
    const auto prop = RefStrToInt(r.prop);
    const std::string_view order[] = {firstText, r.zab, secondText, r.prop};
    const bool valid[] = {first.has_value(), zab.has_value(), second.has_value(), prop.has_value()};
    int firstRefused = -1;
    for (int i = 0; i < 4 && firstRefused < 0; ++i) {
        if (!valid[i]) {
            firstRefused = i;
        }
    }
    // Takes 64 bits so that the sum of two 32-bit values arrives unwrapped: 2147483647 + 1 is seen
    // as 2147483648 and counted as out of range.
    const auto outOfRange = [](std::int64_t v) {
        return v < INT32_MIN || v > INT32_MAX;
    };
    // zab + first may be summed before or after the second number is read; either order is fine.
    const bool zabOverflows = first && zab && outOfRange(std::int64_t{*zab} + *first);
    if (zabOverflows) {
        allowed.push_back(RefOverflowMessage(*zab, *first));
    }
    // An overflow of zab needs both of its operands to be readable, so a refusal beside it can
    // only be at index 2 or 3. Then both messages are acceptable: zab "2147483647" with score
    // "01:ab" may report either the sum or the text "ab".
    if (firstRefused >= 0) {
        if (!zabOverflows || firstRefused >= 2) {
            allowed.push_back(RefConvertMessage(order[firstRefused]));
        }
    } else if (!zabOverflows) {
        // Looked at only when all four texts are numbers and zab fits, so when both sums are out
        // of range just the zab message is accepted.
        if (outOfRange(std::int64_t{*prop} + *second)) {
            allowed.push_back(RefOverflowMessage(*prop, *second));
        } else {
            sums = std::make_pair(std::int64_t{*zab} + *first, std::int64_t{*prop} + *second);
        }
    }

    try {
        const std::string shown = AddGoalsTo(r, score);
        // A failed check aborts instead of throwing, so the catch below cannot swallow it and
        // `sums` may be dereferenced on the next line.
        KORVALEN_FUZZ_CHECK(sums.has_value(), "AddGoalsTo accepted " + std::string(score) + " on " +
                                                  before.zab + ":" + before.prop);
        KORVALEN_FUZZ_CHECK(r.zab == std::to_string(sums->first) && r.prop == std::to_string(sums->second),
                            r.zab + ":" + r.prop);
        KORVALEN_FUZZ_CHECK(shown == r.zab + ":" + r.prop, shown);
        // With the two goal fields put back to their old values, a difference that remains must
        // come from a field the routine should not touch.
        kom rest = r;
        rest.zab = before.zab;
        rest.prop = before.prop;
        KORVALEN_FUZZ_CHECK(rest == before, "AddGoalsTo changed another field");
    } catch (const ConvertError& error) {
        // When success was expected `allowed` is empty, so `known` stays false and any
        // ConvertError is reported.
        bool known = false;
        for (const std::string& message : allowed) {
            known = known || SameMessage(error, message);
        }
        KORVALEN_FUZZ_CHECK(known, "unexpected message " + std::string(error.what()) + " for " +
                                       std::string(score) + " on " + before.zab + ":" + before.prop);
        KORVALEN_FUZZ_CHECK(r == before, "a failed AddGoalsTo changed the record");
    }
}

// Checks one addition to ochki against the reference parser: success must store and return the
// decimal sum, and failure must carry the expected message and leave the whole record unchanged.
void CheckAddPoints(const kom& before, int points) {
    kom r = before;
    const auto old = RefStrToInt(before.ochki);
    try {
        const std::string shown = AddPointsTo(r, points);
        KORVALEN_FUZZ_CHECK(old.has_value(), "AddPointsTo accepted " + before.ochki);
        // Added in 64 bits so that an overflow shows up in the range check: 2147483647 plus 3
        // gives 2147483650, which AddPointsTo must not have accepted.
        const std::int64_t sum = std::int64_t{*old} + points;
        KORVALEN_FUZZ_CHECK(sum >= INT32_MIN && sum <= INT32_MAX, std::to_string(sum));
        KORVALEN_FUZZ_CHECK(r.ochki == std::to_string(sum) && shown == r.ochki, r.ochki);
    } catch (const ConvertError& error) {
        // An unreadable ochki leaves no sum to form, so its own text is the one named; with a
        // readable value the overflow message is the only one accepted.
        const std::string expected = old ? RefOverflowMessage(*old, points) : RefConvertMessage(before.ochki);
        KORVALEN_FUZZ_CHECK(SameMessage(error, expected), std::string(error.what()));
        KORVALEN_FUZZ_CHECK(r == before, "a failed AddPointsTo changed the record");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);

    // Histories: clean names cannot hold the separators "\" and "!"; scores cannot hold "\".
    std::string history;
    std::vector<std::pair<std::string, std::string>> appended;
    const int entries = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < entries; ++i) {
        // The name loses both separators, but the score may keep "!", since only the first "!" of
        // an entry divides it. Name and score may both be empty, and such an entry must still
        // decode.
        std::string name = Without(in.ConsumeRandomLengthString(16), "\\!");
        std::string score = Without(in.ConsumeRandomLengthString(8), "\\");
        history = AppendGameEntry(history, name, score);
        appended.emplace_back(std::move(name), std::move(score));
    }
    const std::vector<GameEntry> decoded = DecodeGames(history);
    // The sizes have to match before the loop, which indexes `appended` by positions in `decoded`.
    KORVALEN_FUZZ_CHECK(decoded.size() == appended.size(), history);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        KORVALEN_FUZZ_CHECK(decoded[i].opponent == appended[i].first, history);
        // Scores come back trimmed while names must match byte for byte: " 2:1 " is expected as
        // "2:1".
        KORVALEN_FUZZ_CHECK(decoded[i].score == RefTrim(appended[i].second), history);
    }

    // Decoding any text never fails, and its pieces hold no separator.
    const std::string raw = in.ConsumeRandomLengthString(64);
    for (const GameEntry& entry : DecodeGames(raw)) {
        KORVALEN_FUZZ_CHECK(entry.opponent.find('\\') == std::string_view::npos, raw);
        KORVALEN_FUZZ_CHECK(entry.opponent.find('!') == std::string_view::npos, raw);
        KORVALEN_FUZZ_CHECK(entry.score == RefTrim(entry.score), raw);
    }

    // Up to six bytes covers the five-byte form checked in detail below as well as shorter and
    // longer texts.
    const std::string score = in.ConsumeRandomLengthString(6);

    // Mirroring keeps two-digit numbers and is its own inverse.
    const std::string reversed = ReverseText(score);
    KORVALEN_FUZZ_CHECK(reversed.size() == score.size(), reversed);
    KORVALEN_FUZZ_CHECK(ReverseText(reversed) == score, score);
    if (score.size() == 5) {
        const auto isDigit = [](char c) {
            return c >= '0' && c <= '9';
        };
        const bool firstKept = isDigit(score[0]) && isDigit(score[1]);
        const bool secondKept = isDigit(score[3]) && isDigit(score[4]);
        KORVALEN_FUZZ_CHECK(reversed[2] == score[2], reversed);
        // Each half moves to the other side, keeping its order if it is two digits and swapping
        // its bytes otherwise. "12:05" becomes "05:12", and "1 : 3" becomes "3 : 1".
        KORVALEN_FUZZ_CHECK(reversed.substr(3) ==
                                (firstKept ? score.substr(0, 2) : std::string{score[1], score[0]}),
                            reversed);
        KORVALEN_FUZZ_CHECK(reversed.substr(0, 2) ==
                                (secondKept ? score.substr(3, 2) : std::string{score[4], score[3]}),
                            reversed);
    }

    // Only the three fields the score routines read are replaced with arbitrary text, so refused
    // numbers come up as well as valid ones.
    kom team = NewTeam("T", 1);
    team.zab = in.ConsumeRandomLengthString(12);
    team.prop = in.ConsumeRandomLengthString(12);
    team.ochki = in.ConsumeRandomLengthString(12);
    CheckAddGoals(team, score);
    // Picks either 3 or any 32-bit value, negative ones included, so that sums can leave the range
    // at both ends.
    CheckAddPoints(team, in.ConsumeBool() ? 3 : in.ConsumeIntegral<std::int32_t>());
    return 0;
}
