#pragma once
// Random seasons, and the table that recording their games one by one after OK gives.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gamefile/Season.h"
#include "model/Cp1251.h"
#include "model/TeamStore.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"
#include "grid/StringGrid.h"

namespace korvalen::testing {

/// A season of `teams` teams with distinct names (blanks, Cyrillic letters) and `games` games of
/// every field and many score shapes, a game against itself now and then.
inline Season RandomSeason(std::mt19937& random, int teams, int games) {
    static const char* const stems[] = {"Урал", " Зенит", "Торпедо ", "A", "b", "Спартак-2", "Ё"};
    static const char* const scores[] = {" 3:1 ", "12:03", "3 :1 ", " 1: 3", " 0:0 ", "10:9 ", " 2:10", "99:99"};
    Season season;
    for (int i = 0; i < teams; ++i) {
        season.AppendTeam({i + 1, std::to_string(i + 1), Win1251(stems[i % 7]) + std::to_string(i / 7)});
    }
    std::uniform_int_distribution<int> team(1, teams);
    std::uniform_int_distribution<int> score(0, 7);
    std::uniform_int_distribution<int> field(0, 2);
    for (int g = 0; g < games; ++g) {
        const int w = team(random);
        int l = team(random);
        if (l == w && random() % 5 != 0) {
            l = w % teams + 1;
        }
        season.AddGame({g + 1, w, l, scores[score(random)], static_cast<Field>(field(random)), 1000 + g});
    }
    return season;
}

/// What recording gave: the store, SG and the last caption of Label6.
struct Recorded {
    TeamStore store;
    std::unique_ptr<StringGrid> SG = std::make_unique<StringGrid>([](std::string_view t) {
        return static_cast<int>(t.size()) * 7;
    });
    std::string label6;
};

/// OK with the season's names, then every game through RecordGame in entry order (the team of the
/// game by position: the names must be distinct).
inline Recorded RecordOneByOne(const Season& season) {
    Recorded recorded;
    std::vector<std::string> names;
    for (const SeasonTeam& team : season.Teams()) {
        names.push_back(team.name);
    }
    ResetTable(*recorded.SG);
    ApplyTeamList(recorded.store, *recorded.SG, names);
    const NameIndex index(recorded.store.Teams.data(), recorded.store.TeamCount);
    for (const auto& [id, game] : season.Games()) {
        const GameInput input{season.Teams()[season.PositionOf(game.winner)].name,
                              season.Teams()[season.PositionOf(game.loser)].name, TextOfField(game.field),
                              game.score};
        const GameOutcome outcome = RecordGame(recorded.store, *recorded.SG, index, input);
        if (outcome.label6) {
            recorded.label6 = *outcome.label6;
        }
    }
    return recorded;
}

} // namespace korvalen::testing
