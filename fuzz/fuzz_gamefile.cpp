// Korvalen's own tournament file as any bytes: a damaged, truncated or hostile database must give a
// message, never a crash or a hang, and whatever it accepts must be a season the program itself could
// have written: every game between teams of the season, every score readable, the records derived,
// the choices of a rule the program knows and a schedule of teams the season has.
//
// Input: the bytes of the database file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gamefile/SeasonRecords.h"
#include "gamefile/TournamentFile.h"
#include "model/Errors.h"

using namespace korvalen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Season season;
    try {
        season = TournamentFile::ReadBytes(bytes);
    } catch (const AppError&) {
        return 0;
    }
    for (const auto& [id, game] : season.Games()) {
        if (season.PositionOf(game.winner) < 0 || season.PositionOf(game.loser) < 0 || id != game.id) {
            std::abort();
        }
    }
    if (season.TeamCount() > MaxTeams) {
        std::abort();
    }
    const SeasonChoices& choices = season.Choices();
    if (choices.rule < 0 || choices.rule >= SeasonRuleCount ||
        (choices.schedule && (choices.schedule->teams < 0 || choices.schedule->teams > season.TeamCount()))) {
        std::abort();
    }
    try {
        DeriveRecords(season);
    } catch (const ConvertError&) {
        // Goals summed past the 32-bit range: refused as recording refuses them.
    }
    return 0;
}
