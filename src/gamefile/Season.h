#pragma once
// A tournament held as what happened: its teams in table order and every game as it was entered.
// The histories, goals and points of the table are derived from it (SeasonRecords.h).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamefile/PieceRunner.h"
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
class PreparedGames;

/// The games of a season in entry order, each in a slot whose address never moves while the game is
/// held (a team's games point into them), with no allocation of its own per game: the slots lie in
/// runs of entry numbers. A game taken away leaves its slot empty, to be filled when a game comes
/// back under the same number (a correction, an undo); a game put in under a number that never had
/// a slot between those held moves every game once (rare: the program gives new games the next
/// number, and puts back only games it took away).
/// Read like a map from entry number to game: iterated in entry order as pairs, found by number.
class SeasonGames {
public:
    using key_type = std::int64_t;
    using mapped_type = SeasonGame;
    using value_type = std::pair<const std::int64_t, SeasonGame>;
    using size_type = std::size_t;

private:
    struct Slot {
        Slot(const value_type& held) : entry(held) {}
        Slot(std::int64_t id, SeasonGame&& game) : entry(id, std::move(game)) {}
        Slot(std::int64_t id, const SeasonGame& game) : entry(id, game) {}
        value_type entry;
        bool held = true;
    };
    // A run of slots in increasing entry numbers; never grown past its capacity, so that its slots
    // never move.
    using Run = std::vector<Slot>;

public:
    /// Walks the games held in entry order, over the empty slots.
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = SeasonGames::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return (*runs_)[run_][slot_].entry; }
        pointer operator->() const { return &(*runs_)[run_][slot_].entry; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--();
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.run_ == b.run_ && a.slot_ == b.slot_;
        }

    private:
        friend class SeasonGames;
        const_iterator(const std::vector<Run>* runs, std::size_t run, std::size_t slot)
            : runs_(runs), run_(run), slot_(slot) {}
        const std::vector<Run>* runs_ = nullptr;
        std::size_t run_ = 0;
        std::size_t slot_ = 0;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    SeasonGames() = default;
    /// A copy holds the same games and empty slots in slots of its own.
    SeasonGames(const SeasonGames& other);
    SeasonGames& operator=(const SeasonGames& other);
    /// The games move with their slots: pointers to them stay valid; the source is left empty.
    SeasonGames(SeasonGames&& other) noexcept;
    SeasonGames& operator=(SeasonGames&& other) noexcept;

    const_iterator begin() const;
    const_iterator end() const { return const_iterator(&runs_, runs_.size(), 0); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// The game with entry number `id`, or end().
    const_iterator find(std::int64_t id) const;
    /// The first game whose entry number is not below `id` (above it for upper_bound), or end().
    const_iterator lower_bound(std::int64_t id) const;
    const_iterator upper_bound(std::int64_t id) const {
        return id == std::numeric_limits<std::int64_t>::max() ? end() : lower_bound(id + 1);
    }
    std::size_t count(std::int64_t id) const { return find(id) == end() ? 0 : 1; }
    bool contains(std::int64_t id) const { return find(id) != end(); }
    /// The game with entry number `id`; std::out_of_range when there is none.
    const SeasonGame& at(std::int64_t id) const;

    /// The same games under the same numbers, wherever their slots are.
    friend bool operator==(const SeasonGames& a, const SeasonGames& b);

private:
    friend class Season;
    friend class PreparedGames;

    // Slots held per run the program adds to itself: a few hundred kilobytes.
    static constexpr std::size_t RunSlots = 4096;

    // Where the slot of `id` is (held or empty), or false.
    bool Locate(std::int64_t id, std::size_t& run, std::size_t& slot) const;
    // The entry number of the last slot, which is always held (empty ones at the end are dropped).
    std::int64_t LastId() const { return runs_.back().back().entry.first; }
    // Puts `game` in its slot: after every other, or into the empty slot of its number. False,
    // changing nothing, when neither is so; std::invalid_argument when its number is held.
    bool Put(SeasonGame&& game, const SeasonGame*& held);
    // Puts `games` (in increasing numbers, none held) among those held, moving every game.
    void Merge(std::vector<SeasonGame>&& games);
    // Empties the slot of the held game `id`.
    void Take(std::int64_t id);
    // Takes `run` (increasing numbers, all above those held) as it is, its slots where they are.
    void AppendRun(Run&& run);

    std::vector<Run> runs_;
    std::size_t size_ = 0;
};

/// Games read or made on a thread of their own for a season, checked as they come and laid out as
/// the season keeps them, so that appending them to it costs only their linking
/// (Season::PrepareGames, Season::AppendGames).
class PreparedGames {
public:
    bool Empty() const { return slots_.empty(); }
    std::size_t Size() const { return slots_.size(); }
    /// Room for `games` games without moving those added.
    void Reserve(std::size_t games);
    /// Adds `game`: its number must be above those of the season and of the games added before,
    /// its teams in the season. Throws std::invalid_argument, adding nothing, when it does not fit.
    void Add(SeasonGame game);

private:
    friend class Season;
    struct Sides {
        int winner;
        int loser;
    };
    const Season* season_ = nullptr;
    std::int64_t after_ = 0;
    bool anyHeld_ = false;
    SeasonGames::Run slots_;
    // Per game, its teams' table positions when it was checked.
    std::vector<Sides> sides_;
    // The season's teams as they were when the batch was made (Season::teamsVersion_), and per
    // team how many of the batch's games it plays.
    std::uint64_t teamsVersion_ = 0;
    std::vector<std::uint32_t> counts_;
};

/// The teams in table order and the games in entry order. The teams of the games are always
/// teams of the season (Apply and the file's reader refuse anything else).
class Season {
public:
    const std::vector<SeasonTeam>& Teams() const { return teams_; }
    const SeasonGames& Games() const { return games_; }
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
    std::int64_t NextGameId() const { return games_.empty() ? 1 : games_.LastId() + 1; }

    /// Adds a team at the end of the table order (its id must be above every other).
    void AppendTeam(SeasonTeam team);
    /// Adds a game whose teams are in the season; its id must not be taken. Throws
    /// std::invalid_argument, changing nothing, when it does not fit.
    void AddGame(SeasonGame game);
    /// An empty batch of games to be appended to this season, to be filled (PreparedGames::Add) on
    /// any thread while the season does not change.
    PreparedGames PrepareGames() const;
    /// Adds the games of `games`, checked again only for what may have changed since they were
    /// prepared (games added, teams changed): std::invalid_argument, changing nothing, then.
    void AppendGames(PreparedGames&& games);
    /// Adds the games of every batch of `pieces` in their order, as appending each would, the teams'
    /// games linked on the threads of `run` (on this one when it is empty).
    void AppendGames(std::vector<PreparedGames>&& pieces, const PieceRunner& run = {});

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
    // Adds `game` as AddGame does when it has a slot (after every other game, or the empty slot of
    // its number); false, changing nothing and leaving `game` as it is, when it has none.
    bool PutGame(SeasonGame&& game);
    // Makes every team's list of games again, after the games moved.
    void IndexGames();

    std::vector<SeasonTeam> teams_;
    SeasonGames games_;
    SeasonChoices choices_;
    // Per team, its games in entry order: pointers into games_'s slots.
    std::vector<std::vector<const SeasonGame*>> gamesOf_;
    // Tells the teams as they are from every other state of any season's teams (a copy's are the
    // same), so that a batch of games checked against them need not be checked again.
    std::uint64_t teamsVersion_ = 0;

    // A team list's share of the linking of appended games, per thread.
    static constexpr std::size_t TeamBlocks = 16;
};

/// The field of a game as the game entry's CB3 text names it: "на своём" home, "на нейтральном"
/// neutral, every other text away (as recording a game reads it).
Field FieldOfText(std::string_view text);
/// The CB3 text of a field (Windows-1251).
const std::string& TextOfField(Field field);

} // namespace korvalen
