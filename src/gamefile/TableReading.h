#pragma once
// The one rule by which a table file's histories become games, and the places where the histories
// and the points admit another reading.
//
// The rule: every entry of a team's history is one game, with that team (the row's team) at home
// and the winner named by the score: when the row's team scored more, it won on its own field
// (the score as the entry holds it); when it scored less, the opponent won away (the score
// mirrored, the winner's goals first). The games come in history order, team after team.
//
// The table cannot always tell:
// - a score naming no winner (equal numbers): the rule lets the row's team win at home;
// - a score whose numbers cannot be read, or an opponent named by no team: no game can be made,
//   and the entry is left out;
// - an opponent name that several teams bear: the rule takes the last of them, as recording does;
// - goals or points that do not add up to what the rule's games give: then every mirrored pair of
//   those teams (A's entry for B and B's entry for A holding the same score from each side) may be
//   one game on a neutral field rather than two home games; the user may choose that reading.

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/PieceRunner.h"
#include "gamefile/Season.h"
#include "model/TeamStore.h"

namespace korvalen {

/// A place where the table file admits another reading than the rule's.
struct ReadingAmbiguity {
    enum class Kind {
        MirroredPair,     // two entries that may be one neutral game
        NoWinner,         // equal numbers: the row's team won at home by the rule
        UnreadableScore,  // left out
        UnknownOpponent,  // left out
        SameName,         // the last team of the name was taken
        PointsDoNotAddUp, // the team's goals or points differ from what the games give
    };
    Kind kind = Kind::NoWinner;
    /// The row's team (table position) and the entry of its history (from 0); -1 for the points.
    int team = -1;
    int entry = -1;
    /// A mirrored pair's other team and entry.
    int otherTeam = -1;
    int otherEntry = -1;
    /// What the user is shown, Windows-1251: which teams, which scores, what the rule reads.
    std::string text;

    friend bool operator==(const ReadingAmbiguity&, const ReadingAmbiguity&) = default;
};

/// The user's answers: the indices (into TableReading::ambiguities) of the mirrored pairs to read
/// as one neutral game. Every other place keeps the rule's reading.
struct ReadingChoices {
    std::vector<int> neutralPairs;
};

/// What a table gives by the rule and the choices.
struct TableReading {
    Season season;
    std::vector<ReadingAmbiguity> ambiguities;
    /// Whether the choices matter: some ambiguity is there.
    bool Ambiguous() const { return !ambiguities.empty(); }
};

/// Reads the games of teams[0 .. count - 1] (a table file's records) by the rule and `choices`.
/// The teams become the season's teams in table order (ids 1, 2, ...; number and name as held);
/// each game gets the next entry number and `enteredAt`. The ambiguities do not depend on the
/// choices. Throws AppError (Russian) when the chosen neutral games cannot all stand in the
/// histories' order (one history holds them one way round, another the other way). With `run`, the
/// histories of many teams are read in pieces on its threads; the reading is the same.
TableReading ReadTableGames(const kom* teams, int count, const ReadingChoices& choices = {},
                            std::int64_t enteredAt = 0, const PieceRunner& run = {});

} // namespace korvalen
