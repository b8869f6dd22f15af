#pragma once
// A tournament held as what happened: its teams in table order and every game as it was entered.
// The histories, goals and points of the table are derived from it (SeasonRecords.h).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Game.h"
#include "model/TeamStore.h"

namespace korvalen {

/// A team of a season: a stable id (its place in the table is the order of the ids), its number
/// text and its name, both as the user typed or the table file held them (Windows-1251).
struct SeasonTeam {
    std::int64_t id = 0;
    std::string number;
    std::string name;

    friend bool operator==(const SeasonTeam&, const SeasonTeam&) = default;
};

/// A game of a season: its entry number (the order it was entered, unique and increasing), its
/// two teams by id, the score text exactly as the score edit delivered it (the winner's goals
/// first), the field from the winner's side and when it was entered.
struct SeasonGame {
    std::int64_t id = 0;
    std::int64_t winner = 0;
    std::int64_t loser = 0;
    std::string score;
    Field field = Field::Home;
    /// Seconds since 1970 (UTC).
    std::int64_t enteredAt = 0;

    friend bool operator==(const SeasonGame&, const SeasonGame&) = default;
};

/// A round-robin schedule as it was made: for the first `teams` teams of the table order, single or
/// double. The fixtures follow from these two by the circle method, so they are not kept.
struct SeasonSchedule {
    int teams = 0;
    bool doubleRound = false;

    friend bool operator==(const SeasonSchedule&, const SeasonSchedule&) = default;
};

/// The number of ranking rules a file may name (rules are kept by their number, from 0).
inline constexpr int SeasonRuleCount = 3;

/// What was chosen for the season beside its games: the ranking rule by its number, whether the
/// games still to play are those of a double round, and the schedule, if one was made.
struct SeasonChoices {
    int rule = 0;
    bool doubleRound = false;
    std::optional<SeasonSchedule> schedule;

    friend bool operator==(const SeasonChoices&, const SeasonChoices&) = default;
};

/// A change of a season, given as the rows it takes away and the rows it puts in, so that the
/// same change goes to the file and to memory, and its inverse is the same change turned round.
/// A game that is corrected is taken away and put in again under its own id; a renamed team is a
/// rename (the games refer to it by id).
struct SeasonEdit {
    struct Rename {
        std::int64_t team = 0;
        std::string before;
        std::string after;
    };
    std::vector<SeasonGame> removeGames;
    std::vector<SeasonTeam> removeTeams;
    std::vector<SeasonTeam> addTeams;
    std::vector<Rename> renames;
    std::vector<SeasonGame> addGames;
    /// A choice changed from `before` to `after`; each is changed on its own, so that an edit of
    /// one fits whatever the others were set to since.
    template <typename T> struct Change {
        T before;
        T after;
    };
    std::optional<Change<int>> rule;
    std::optional<Change<bool>> doubleRound;
    std::optional<Change<std::optional<SeasonSchedule>>> schedule;

    /// The edit that takes this one back.
    SeasonEdit Inverse() const;
};

class Season;

/// Games checked against a season and taken out of their map, on whichever thread read them, so
/// that appending them to the season costs only their linking (Season::PrepareGames).
class PreparedGames {
public:
    bool Empty() const { return nodes_.empty(); }

private:
    friend class Season;
    struct Sides {
        int winner;
        int loser;
        std::int64_t winnerId;
        std::int64_t loserId;
    };
    std::vector<std::map<std::int64_t, SeasonGame>::node_type> nodes_;
    // Per node, its teams' table positions and ids, where the season's teams can be checked
    // without touching the nodes again.
    std::vector<Sides> sides_;
    std::int64_t firstId_ = 0;
};

/// The teams in table order and the games in entry order. The teams of the games are always
/// teams of the season (Apply and the file's reader refuse anything else).
class Season {
public:
    const std::vector<SeasonTeam>& Teams() const { return teams_; }
    const std::map<std::int64_t, SeasonGame>& Games() const { return games_; }
    int TeamCount() const { return static_cast<int>(teams_.size()); }
    const SeasonChoices& Choices() const { return choices_; }
    /// Throws std::invalid_argument, changing nothing, for a rule number out of range or a
    /// schedule of more teams than the season has.
    void SetChoices(const SeasonChoices& choices);

    /// The table position of the team with id `id`, or -1.
    int PositionOf(std::int64_t id) const;
    /// The game with entry number `id`, or nullptr.
    const SeasonGame* FindGame(std::int64_t id) const;
    /// The games team `position` played (as winner or loser), in entry order; valid until the
    /// season changes.
    const std::vector<const SeasonGame*>& GamesOf(int position) const { return gamesOf_[position]; }

    /// The id a new team gets, and the entry number of the next game.
    std::int64_t NextTeamId() const { return teams_.empty() ? 1 : teams_.back().id + 1; }
    std::int64_t NextGameId() const { return games_.empty() ? 1 : games_.rbegin()->first + 1; }

    /// Adds a team at the end of the table order (its id must be above every other).
    void AppendTeam(SeasonTeam team);
    /// Adds a game whose teams are in the season; its id must not be taken.
    void AddGame(SeasonGame game);
    /// Adds every game of `games` (each under its own id), taking its node rather than copying it:
    /// their ids must all be above those held and their teams in the season. Throws
    /// std::invalid_argument, changing nothing, when they are not.
    void AppendGames(std::map<std::int64_t, SeasonGame>&& games);
    /// Checks `games` as AppendGames does and takes their nodes out of the map, changing nothing
    /// of the season; it may run on several threads at once while the season does not change.
    /// Throws std::invalid_argument, leaving `games` as they were, when they do not fit.
    PreparedGames PrepareGames(std::map<std::int64_t, SeasonGame>&& games) const;
    /// Adds the games `games` holds, checked again only for what may have changed since they were
    /// prepared (games added, teams changed): std::invalid_argument, changing nothing, then.
    void AppendGames(PreparedGames&& games);

    /// Makes the change. Throws std::invalid_argument, changing nothing, when it does not fit the
    /// season (a row to take away that is not there, an id that is taken, a game naming a team that
    /// is not in the season after the change).
    void Apply(const SeasonEdit& edit);

    /// Throws std::invalid_argument when `edit` does not fit the season (as Apply would), changing
    /// nothing.
    void Validate(const SeasonEdit& edit) const;

    /// A game of the public shape: the teams as table positions.
    Game ToGame(const SeasonGame& game) const;

    Season() = default;
    /// A copy has its own index into its own games.
    Season(const Season& other);
    Season& operator=(const Season& other);
    Season(Season&&) noexcept = default;
    Season& operator=(Season&&) noexcept = default;

    friend bool operator==(const Season& a, const Season& b) {
        return a.teams_ == b.teams_ && a.games_ == b.games_ && a.choices_ == b.choices_;
    }

private:

    std::vector<SeasonTeam> teams_;
    std::map<std::int64_t, SeasonGame> games_;
    SeasonChoices choices_;
    // Per team, its games in entry order: pointers into games_, whose nodes never move.
    std::vector<std::vector<const SeasonGame*>> gamesOf_;
};

/// The field of a game as the game entry's CB3 text names it: "на своём" home, "на нейтральном"
/// neutral, every other text away (as recording a game reads it).
Field FieldOfText(std::string_view text);
/// The CB3 text of a field (Windows-1251).
const std::string& TextOfField(Field field);

} // namespace korvalen
