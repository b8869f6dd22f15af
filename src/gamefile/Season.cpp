/*
 * Keeps a season's teams and games in memory and changes them through edits that are checked whole
 * before the first change. Teams lie sorted by id; games lie in runs of slots sorted by entry
 * number, and each team's list points straight into those slots. A held game therefore may not
 * move in memory unless IndexGames rebuilds the lists. Taking a game only empties its slot, so an
 * undo can refill it in place. Bulk loading goes through PrepareGames, Add and AppendGames, which
 * can spread its work over threads.
 */
#include "gamefile/Season.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>

#include "model/Cp1251.h"

namespace korvalen {

SeasonEdit SeasonEdit::Inverse() const {
    SeasonEdit inverse;
    inverse.removeGames = addGames;
    inverse.addGames = removeGames;
    inverse.removeTeams = addTeams;
    inverse.addTeams = removeTeams;
    // Renames are undone last to first: A to B, then B to C becomes C to B, then B to A. In the
    // original order the team would end as B.
    for (auto it = renames.rbegin(); it != renames.rend(); ++it) {
        inverse.renames.push_back({it->team, it->after, it->before});
    }
    if (rule) {
        inverse.rule = {{rule->after, rule->before}};
    }
    if (doubleRound) {
        inverse.doubleRound = {{doubleRound->after, doubleRound->before}};
    }
    if (schedule) {
        inverse.schedule = {{schedule->after, schedule->before}};
    }
    return inverse;
}

// Returns the team's place in table order, or -1. With ids 1, 2, 4, id 2 is found directly at
// position 1, while 4 exceeds the size 3 and the search gives 2.
int Season::PositionOf(std::int64_t id) const {
    // Ids are 1, 2, ... until a team is withdrawn: then the search.
    if (id >= 1 && id <= static_cast<std::int64_t>(teams_.size()) && teams_[id - 1].id == id) {
        return static_cast<int>(id - 1);
    }
    const auto it = std::lower_bound(teams_.begin(), teams_.end(), id,
                                     [](const SeasonTeam& team, std::int64_t key) { return team.id < key; });
    return it != teams_.end() && it->id == id ? static_cast<int>(it - teams_.begin()) : -1;
}

// Steps over empty slots. After the last game it rests at run runs.size(), slot 0, which is the
// end position. It relies on every run having at least one slot.
SeasonGames::const_iterator& SeasonGames::const_iterator::operator++() {
    const std::vector<Run>& runs = *runs_;
    do {
        if (++slot_ == runs[run_].size()) {
            ++run_;
            slot_ = 0;
        }
    } while (run_ < runs.size() && !runs[run_][slot_].held);
    return *this;
}

// From the end position, slot 0 leads back to the last slot of the last run. Nothing stops it
// before the first held game, so it must not be called there.
SeasonGames::const_iterator& SeasonGames::const_iterator::operator--() {
    const std::vector<Run>& runs = *runs_;
    do {
        if (slot_ == 0) {
            --run_;
            slot_ = runs[run_].size() - 1;
        } else {
            --slot_;
        }
    } while (!runs[run_][slot_].held);
    return *this;
}

// Joins all runs into one. The games get new addresses, so pointers into `other` say nothing about
// the copy.
SeasonGames::SeasonGames(const SeasonGames& other) : size_(other.size_) {
    if (other.size_ == 0) {
        return;
    }
    // The empty slots too: a game put back into the copy (an undo after a copy was taken for a
    // change of the teams) finds its slot there and moves no other game.
    std::size_t slots = 0;
    for (const Run& run : other.runs_) {
        slots += run.size();
    }
    Run copy;
    copy.reserve(slots);
    for (const Run& run : other.runs_) {
        for (const Slot& slot : run) {
            copy.emplace_back(slot.entry);
            copy.back().held = slot.held;
        }
    }
    runs_.push_back(std::move(copy));
}

SeasonGames& SeasonGames::operator=(const SeasonGames& other) {
    if (this != &other) {
        // The copy is made aside first, so running out of memory leaves these games unchanged.
        SeasonGames copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The runs' memory changes owner without moving, so pointers to games stay valid. The source's
// size must be zeroed by hand, since moving a number leaves it as it was.
SeasonGames::SeasonGames(SeasonGames&& other) noexcept : runs_(std::move(other.runs_)), size_(other.size_) {
    other.runs_.clear();
    other.size_ = 0;
}

SeasonGames& SeasonGames::operator=(SeasonGames&& other) noexcept {
    if (this != &other) {
        runs_ = std::move(other.runs_);
        size_ = other.size_;
        other.runs_.clear();
        other.size_ = 0;
    }
    return *this;
}

SeasonGames::const_iterator SeasonGames::begin() const {
    const_iterator first(&runs_, 0, 0);
    // The first slot may have been emptied by Take. Some later slot is held, because Take leaves
    // no empty slots at the end, so the step finds a game.
    if (!runs_.empty() && !runs_[0][0].held) {
        ++first;
    }
    return first;
}

// Finds the slot that carries a number, held or empty; callers test `held` themselves. Put depends
// on this to refill a slot that Take emptied.
bool SeasonGames::Locate(std::int64_t id, std::size_t& run, std::size_t& slot) const {
    if (runs_.empty() || id < runs_.front().front().entry.first || id > LastId()) {
        return false;
    }
    run = static_cast<std::size_t>(
        std::lower_bound(runs_.begin(), runs_.end(), id,
                         [](const Run& r, std::int64_t key) { return r.back().entry.first < key; }) -
        runs_.begin());
    const Run& r = runs_[run];
    const std::int64_t first = r.front().entry.first;
    // The number falls between two runs: with runs 1 to 10 and 21 to 30, 15 selects the second run
    // but lies before its first slot.
    if (id < first) {
        return false;
    }
    // A run's numbers have no gaps unless games were put in out of order: the slot is then where
    // its number says.
    const std::uint64_t offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first);
    // For a run starting at 21, number 25 gives offset 4. The unsigned subtraction cannot
    // overflow, however far apart the numbers are, and the comparison of the number confirms the
    // guess.
    if (offset < r.size() && r[offset].entry.first == id) {
        slot = static_cast<std::size_t>(offset);
        return true;
    }
    const auto it = std::lower_bound(r.begin(), r.end(), id,
                                     [](const Slot& s, std::int64_t key) { return s.entry.first < key; });
    if (it == r.end() || it->entry.first != id) {
        return false;
    }
    slot = static_cast<std::size_t>(it - r.begin());
    return true;
}

SeasonGames::const_iterator SeasonGames::find(std::int64_t id) const {
    std::size_t run = 0;
    std::size_t slot = 0;
    if (!Locate(id, run, slot) || !runs_[run][slot].held) {
        return end();
    }
    return const_iterator(&runs_, run, slot);
}

// Gives the first held game whose number is not below `id`, or the end.
SeasonGames::const_iterator SeasonGames::lower_bound(std::int64_t id) const {
    if (runs_.empty() || id > LastId()) {
        return end();
    }
    const std::size_t run = static_cast<std::size_t>(
        std::lower_bound(runs_.begin(), runs_.end(), id,
                         [](const Run& r, std::int64_t key) { return r.back().entry.first < key; }) -
        runs_.begin());
    const Run& r = runs_[run];
    const std::size_t slot = static_cast<std::size_t>(
        std::lower_bound(r.begin(), r.end(), id, [](const Slot& s, std::int64_t key) { return s.entry.first < key; }) -
        r.begin());
    const_iterator found(&runs_, run, slot);
    // An emptied slot is no answer, so the search moves on; the very last slot is held, so there
    // is a game to reach.
    if (!r[slot].held) {
        ++found;
    }
    return found;
}

const SeasonGame& SeasonGames::at(std::int64_t id) const {
    const const_iterator it = find(id);
    if (it == end()) {
        throw std::out_of_range("no game has this entry number");
    }
    return it->second;
}

// Compares the held games in order, so a different division into runs or different empty slots do
// not make two collections unequal.
bool operator==(const SeasonGames& a, const SeasonGames& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Appends a game after the last number, or refills the empty slot of its own number. Returns false
// when a number in the middle has no slot; `game` is then not moved from, so the caller can still
// use it. On success `held` points to the game in its slot.
bool SeasonGames::Put(SeasonGame&& game, const SeasonGame*& held) {
    const std::int64_t id = game.id;
    if (runs_.empty() || id > LastId()) {
        // A run is filled only up to its capacity: growing it would reallocate and move games that
        // the teams' lists point to. A full run is followed by a new one.
        if (runs_.empty() || runs_.back().size() == runs_.back().capacity()) {
            Run run;
            run.reserve(RunSlots);
            runs_.push_back(std::move(run));
        }
        Run& last = runs_.back();
        last.emplace_back(id, std::move(game));
        held = &last.back().entry.second;
        ++size_;
        return true;
    }
    std::size_t run = 0;
    std::size_t slot = 0;
    if (!Locate(id, run, slot)) {
        return false;
    }
    Slot& place = runs_[run][slot];
    if (place.held) {
        throw std::invalid_argument("a game's entry number is taken");
    }
    place.entry.second = std::move(game);
    place.held = true;
    held = &place.entry.second;
    ++size_;
    return true;
}

// Needs `games` in increasing number without repeats. Everything ends in a single new run without
// empty slots, so every earlier pointer to a game is lost and the caller must run IndexGames.
void SeasonGames::Merge(std::vector<SeasonGame>&& games) {
    for (const SeasonGame& game : games) {
        if (contains(game.id)) {
            throw std::invalid_argument("a game's entry number is taken");
        }
    }
    // Copied rather than moved: a failure half-way leaves the games as they were.
    Run merged;
    merged.reserve(size_ + games.size());
    auto added = games.begin();
    for (const value_type& entry : *this) {
        // With 1, 2, 5 held and 3, 7 added, 3 goes in before 5 and 7 is left for the loop after
        // this one.
        for (; added != games.end() && added->id < entry.first; ++added) {
            merged.emplace_back(added->id, *added);
        }
        merged.emplace_back(entry);
    }
    for (; added != games.end(); ++added) {
        merged.emplace_back(added->id, *added);
    }
    runs_.clear();
    size_ = merged.size();
    if (!merged.empty()) {
        runs_.push_back(std::move(merged));
    }
}

// Pointers to this game must be out of the teams' lists before the call, because its slot may be
// destroyed below.
void SeasonGames::Take(std::int64_t id) {
    std::size_t run = 0;
    std::size_t slot = 0;
    if (!Locate(id, run, slot) || !runs_[run][slot].held) {
        throw std::invalid_argument("a game to take away is not in the season");
    }
    // The slot keeps its number, which preserves the order the searches need, and no other game
    // moves.
    runs_[run][slot].held = false;
    --size_;
    // Empty slots at the end are dropped, so that the last slot is the last game.
    while (!runs_.empty()) {
        Run& last = runs_.back();
        // With games 1 to 5, taking 4 leaves an empty slot; taking 5 then drops both, and the last
        // number is 3.
        while (!last.empty() && !last.back().held) {
            last.pop_back();
        }
        if (!last.empty()) {
            break;
        }
        runs_.pop_back();
    }
}

// Counts every slot as held and tests no numbers: the caller must have made sure that they grow
// and follow those already here.
void SeasonGames::AppendRun(Run&& run) {
    if (run.empty()) {
        return;
    }
    size_ += run.size();
    runs_.push_back(std::move(run));
}

const SeasonGame* Season::FindGame(std::int64_t id) const {
    const SeasonGames::const_iterator it = games_.find(id);
    return it == games_.end() ? nullptr : &it->second;
}

namespace {

// A number never given before, for a season's teams as they are now.
std::uint64_t NewTeamsVersion() {
    static std::atomic<std::uint64_t> last{0};
    // One counter serves all seasons, so two copies whose teams are changed separately do not
    // arrive at the same version.
    return ++last;
}

} // namespace

// teams_ and gamesOf_ run in parallel, one list per team at the same position. Growing ids keep
// teams_ sorted for PositionOf.
void Season::AppendTeam(SeasonTeam team) {
    if (!teams_.empty() && team.id <= teams_.back().id) {
        throw std::invalid_argument("team ids must grow in table order");
    }
    teams_.push_back(std::move(team));
    gamesOf_.emplace_back();
    teamsVersion_ = NewTeamsVersion();
}

// Stores the game and enters it in its teams' lists. False means that Put found no slot: nothing
// has changed and `game` is still whole.
bool Season::PutGame(SeasonGame&& game) {
    const int w = PositionOf(game.winner);
    const int l = PositionOf(game.loser);
    if (w < 0 || l < 0) {
        throw std::invalid_argument("a game names a team that is not in the season");
    }
    // Must be read before Put, which makes the new game the last one.
    const bool last = games_.empty() || games_.LastId() < game.id;
    const SeasonGame* held = nullptr;
    if (!games_.Put(std::move(game), held)) {
        return false;
    }
    // A game after every other is the last of its teams' too, known without looking into their
    // lists; one put back in the middle goes to its place.
    const auto before = [](const SeasonGame* a, std::int64_t key) { return a->id < key; };
    for (int position : {w, l}) {
        std::vector<const SeasonGame*>& list = gamesOf_[position];
        if (last || list.empty() || list.back()->id < held->id) {
            list.push_back(held);
        } else {
            list.insert(std::lower_bound(list.begin(), list.end(), held->id, before), held);
        }
        // A game with the same team on both sides is listed once.
        if (w == l) {
            break;
        }
    }
    return true;
}

void Season::AddGame(SeasonGame game) {
    if (!PutGame(std::move(game))) {
        std::vector<SeasonGame> stray;
        // The failed PutGame left `game` intact, so it can be moved here. Merge then gives all
        // games new addresses, hence the new index.
        stray.push_back(std::move(game));
        games_.Merge(std::move(stray));
        IndexGames();
    }
}

// Rebuilds all lists from the games. They are visited in increasing number, so each list comes out
// sorted. Every game's teams must be in the season, since the positions are used unchecked.
void Season::IndexGames() {
    gamesOf_.assign(teams_.size(), {});
    for (const auto& [id, game] : games_) {
        const int w = PositionOf(game.winner);
        const int l = PositionOf(game.loser);
        gamesOf_[w].push_back(&game);
        if (l != w) {
            gamesOf_[l].push_back(&game);
        }
    }
}

// Only saves regrowth. Pointers to these slots are first taken in AppendGames, so adding more
// games than reserved is allowed.
void PreparedGames::Reserve(std::size_t games) {
    slots_.reserve(games);
    sides_.reserve(games);
}

void PreparedGames::Add(SeasonGame game) {
    // The number must exceed the previous one in this batch or, for the first game, the season's
    // last when the batch was prepared. With neither present, any first number will do.
    if ((anyHeld_ || !slots_.empty()) && game.id <= (slots_.empty() ? after_ : slots_.back().entry.first)) {
        throw std::invalid_argument("appended games must come after those held");
    }
    const int w = season_->PositionOf(game.winner);
    const int l = season_->PositionOf(game.loser);
    if (w < 0 || l < 0) {
        throw std::invalid_argument("a game names a team that is not in the season");
    }
    sides_.push_back({w, l});
    // counts_ has one entry per team at preparation time. A position beyond it belongs to a team
    // added since; AppendGames then sees a different teams version and counts again.
    if (static_cast<std::size_t>(std::max(w, l)) < counts_.size()) {
        ++counts_[w];
        if (l != w) {
            ++counts_[l];
        }
    }
    try {
        const std::int64_t id = game.id;
        slots_.emplace_back(id, std::move(game));
    } catch (...) {
        // If storing the slot fails, the side and the counts are taken back, so that slots_,
        // sides_ and counts_ still describe the same games.
        sides_.pop_back();
        if (static_cast<std::size_t>(std::max(w, l)) < counts_.size()) {
            --counts_[w];
            if (l != w) {
                --counts_[l];
            }
        }
        throw;
    }
}

// The batch keeps a pointer to this season for team lookups, so the season must stay where it is
// until the last Add. Several batches may start from the same last number; their order among
// themselves is checked in AppendGames.
PreparedGames Season::PrepareGames() const {
    PreparedGames prepared;
    prepared.season_ = this;
    prepared.anyHeld_ = !games_.empty();
    prepared.after_ = games_.empty() ? 0 : games_.LastId();
    prepared.teamsVersion_ = teamsVersion_;
    prepared.counts_.assign(teams_.size(), 0);
    return prepared;
}

void Season::AppendGames(PreparedGames&& games) {
    std::vector<PreparedGames> pieces;
    pieces.push_back(std::move(games));
    AppendGames(std::move(pieces));
}

// Works in stages: check the order of numbers, check and count the teams, lengthen the lists, fill
// in the pointers, then take over the runs. Refusals and allocations for the season come before
// the filling, so a failure leaves its games and lists as they were.
void Season::AppendGames(std::vector<PreparedGames>&& pieces, const PieceRunner& run) {
    // Runs `work(i)` for i in [0, n) on the runner's threads when there is more than one.
    const auto spread = [&run](int n, const std::function<void(int)>& work) {
        if (run && n > 1) {
            run(n, work);
        } else {
            for (int i = 0; i < n; ++i) {
                work(i);
            }
        }
    };
    bool anyHeld = !games_.empty();
    std::int64_t last = anyHeld ? games_.LastId() : 0;
    // Pieces must come in number order: 1 to 100 followed by 101 to 200 passes, the reverse is
    // refused. Empty pieces are skipped.
    for (const PreparedGames& piece : pieces) {
        if (piece.Empty()) {
            continue;
        }
        if (anyHeld && piece.slots_.front().entry.first <= last) {
            throw std::invalid_argument("appended games must come after those held");
        }
        anyHeld = true;
        last = piece.slots_.back().entry.first;
    }
    const int count = static_cast<int>(pieces.size());
    const std::size_t teams = teams_.size();
    // Per piece, how many of its games each team has. A piece prepared while the teams were as they
    // are counted them as it went; the others are checked again, game by game.
    std::vector<std::vector<std::uint32_t>> counts(pieces.size());
    // One char per piece, because threads write neighbouring entries at once; the packed bits of a
    // vector<bool> would share a byte.
    std::vector<char> fit(pieces.size(), 1);
    spread(count, [&](int p) {
        PreparedGames& piece = pieces[static_cast<std::size_t>(p)];
        std::vector<std::uint32_t>& mine = counts[static_cast<std::size_t>(p)];
        if (piece.Empty()) {
            return;
        }
        if (piece.teamsVersion_ == teamsVersion_ && piece.counts_.size() == teams) {
            mine = std::move(piece.counts_);
            return;
        }
        mine.assign(teams, 0);
        for (std::size_t i = 0; i < piece.slots_.size(); ++i) {
            const PreparedGames::Sides sides = piece.sides_[i];
            const SeasonGame& game = piece.slots_[i].entry.second;
            // Sides are positions, so they hold only if the same ids still stand there; a team
            // that has merely shifted is refused as well.
            if (static_cast<std::size_t>(sides.winner) >= teams || static_cast<std::size_t>(sides.loser) >= teams ||
                teams_[sides.winner].id != game.winner || teams_[sides.loser].id != game.loser) {
                fit[static_cast<std::size_t>(p)] = 0;
                return;
            }
            ++mine[sides.winner];
            if (sides.loser != sides.winner) {
                ++mine[sides.loser];
            }
        }
    });
    if (std::find(fit.begin(), fit.end(), 0) != fit.end()) {
        throw std::invalid_argument("a game names a team that is not in the season");
    }
    // Each team's list grows once to its new length, the counts becoming where each piece's part of
    // it starts; each piece then fills its own parts.
    std::vector<std::size_t> held(teams);
    for (std::size_t t = 0; t < teams; ++t) {
        // The old lengths mark where new entries begin and what to shrink back to on failure.
        held[t] = gamesOf_[t].size();
    }
    const int blocks = static_cast<int>(std::min<std::size_t>(teams, TeamBlocks));
    try {
        // Room for all runs is made now, so that taking them over at the end needs no allocation.
        games_.runs_.reserve(games_.runs_.size() + pieces.size());
        spread(blocks, [&](int block) {
            // Splits the teams into adjoining ranges: 10 teams in 4 blocks start at 0, 2, 5 and 7.
            // Each team belongs to one block, so no two threads resize the same list.
            const std::size_t from = teams * static_cast<std::size_t>(block) / static_cast<std::size_t>(blocks);
            const std::size_t to = teams * static_cast<std::size_t>(block + 1) / static_cast<std::size_t>(blocks);
            for (std::size_t t = from; t < to; ++t) {
                std::uint32_t at = 0;
                for (std::vector<std::uint32_t>& mine : counts) {
                    if (!mine.empty()) {
                        // Counts turn into starting offsets: pieces with 2, 0 and 3 games of a
                        // team get 0, 2 and 2, and the list grows by 5.
                        const std::uint32_t games = mine[t];
                        mine[t] = at;
                        at += games;
                    }
                }
                gamesOf_[t].resize(held[t] + at);
            }
        });
    } catch (...) {
        for (std::size_t t = 0; t < teams; ++t) {
            gamesOf_[t].resize(held[t]);
        }
        throw;
    }
    spread(count, [&](int p) {
        const PreparedGames& piece = pieces[static_cast<std::size_t>(p)];
        std::vector<std::uint32_t>& at = counts[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < piece.slots_.size(); ++i) {
            const PreparedGames::Sides sides = piece.sides_[i];
            // The slot stays where it is when its run moves into the season.
            const SeasonGame* game = &piece.slots_[i].entry.second;
            // If the team had 4 games and this piece starts at offset 2, its first pointer goes to
            // index 6. Pieces write to separate ranges, so no lock is needed, and their order
            // keeps the list sorted.
            gamesOf_[sides.winner][held[sides.winner] + at[sides.winner]++] = game;
            if (sides.loser != sides.winner) {
                gamesOf_[sides.loser][held[sides.loser] + at[sides.loser]++] = game;
            }
        }
    });
    for (PreparedGames& piece : pieces) {
        games_.AppendRun(std::move(piece.slots_));
        piece.sides_.clear();
        piece.counts_.clear();
    }
}

// Both checks precede the assignment, so a refusal leaves the old choices in place.
void Season::SetChoices(const SeasonChoices& choices) {
    if (choices.rule < 0 || choices.rule >= SeasonRuleCount) {
        throw std::invalid_argument("no ranking rule has this number");
    }
    if (choices.schedule && (choices.schedule->teams < 0 || choices.schedule->teams > TeamCount())) {
        throw std::invalid_argument("a schedule of teams the season does not have");
    }
    choices_ = choices;
}

// The copied games lie in new slots, so the lists are rebuilt rather than copied. The teams
// version is kept because positions are the same, and batches prepared from `other` fit the copy
// too.
Season::Season(const Season& other)
    : teams_(other.teams_), games_(other.games_), choices_(other.choices_), teamsVersion_(other.teamsVersion_) {
    IndexGames();
}

Season& Season::operator=(const Season& other) {
    if (this != &other) {
        Season copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Throws at the first conflict and changes nothing. The checks picture the season as it will be
// after the removals and additions, so one edit may take a team or game away and add another with
// the same number.
void Season::Validate(const SeasonEdit& edit) const {
    // At the cost of the edit, not of the season: a game is recorded in a table of thousands.
    std::set<std::int64_t> goneTeams;
    for (const SeasonTeam& team : edit.removeTeams) {
        const int at = PositionOf(team.id);
        // Compared by value and not just by id, so an edit made for another state of the team is
        // refused.
        if (at < 0 || !(teams_[at] == team)) {
            throw std::invalid_argument("a team to take away is not in the season");
        }
        goneTeams.insert(team.id);
    }
    std::set<std::int64_t> goneGames;
    for (const SeasonGame& game : edit.removeGames) {
        const SeasonGame* held = FindGame(game.id);
        if (!held || !(*held == game)) {
            throw std::invalid_argument("a game to take away is not in the season");
        }
        goneGames.insert(game.id);
    }
    // A team taken away must take its games with it.
    for (std::int64_t id : goneTeams) {
        for (const SeasonGame* game : gamesOf_[PositionOf(id)]) {
            if (goneGames.count(game->id) == 0) {
                throw std::invalid_argument("a team is taken away with games left");
            }
        }
    }
    std::set<std::int64_t> addedTeams;
    // Whether a team will be present after the edit: here and not taken away, or added by the edit
    // itself.
    const auto held = [&](std::int64_t id) {
        return (PositionOf(id) >= 0 && goneTeams.count(id) == 0) || addedTeams.count(id) != 0;
    };
    for (const SeasonTeam& team : edit.addTeams) {
        if (held(team.id)) {
            throw std::invalid_argument("a team's id is taken");
        }
        addedTeams.insert(team.id);
    }
    for (const SeasonEdit::Rename& rename : edit.renames) {
        if (!held(rename.team)) {
            throw std::invalid_argument("a renamed team is not in the season");
        }
    }
    std::set<std::int64_t> added;
    for (const SeasonGame& game : edit.addGames) {
        if (!held(game.winner) || !held(game.loser)) {
            throw std::invalid_argument("a game names a team that is not in the season");
        }
        // A number is free if no game has it or its game is being taken away, so replacing game 7
        // passes. The failing insert catches a number used twice within the edit.
        if ((games_.count(game.id) != 0 && goneGames.count(game.id) == 0) || !added.insert(game.id).second) {
            throw std::invalid_argument("a game's entry number is taken");
        }
    }
    if ((edit.rule && edit.rule->before != choices_.rule) ||
        (edit.doubleRound && edit.doubleRound->before != choices_.doubleRound) ||
        (edit.schedule && edit.schedule->before != choices_.schedule)) {
        throw std::invalid_argument("a choice to change is not the season's");
    }
    if (edit.rule && (edit.rule->after < 0 || edit.rule->after >= SeasonRuleCount)) {
        throw std::invalid_argument("no ranking rule has this number");
    }
    // The schedule's teams are the first of the table order: they must all be there after the edit.
    const std::optional<SeasonSchedule>& schedule = edit.schedule ? edit.schedule->after : choices_.schedule;
    if (schedule) {
        // With 10 teams, 2 taken away and 1 added, 9 remain, and a schedule of 10 is refused. This
        // also protects a schedule that the edit itself does not touch.
        const std::int64_t teams = static_cast<std::int64_t>(teams_.size()) - static_cast<std::int64_t>(goneTeams.size()) +
                                   static_cast<std::int64_t>(addedTeams.size());
        if (schedule->teams < 0 || schedule->teams > teams) {
            throw std::invalid_argument("a schedule of teams the season does not have");
        }
    }
}

// Validate comes first because the steps below do not test again. Games go before teams, while the
// positions of their teams can still be looked up.
void Season::Apply(const SeasonEdit& edit) {
    Validate(edit);
    for (const SeasonGame& game : edit.removeGames) {
        const int w = PositionOf(game.winner);
        const int l = PositionOf(game.loser);
        for (int position : {w, l}) {
            auto& list = gamesOf_[position];
            const auto it = std::lower_bound(list.begin(), list.end(), game.id,
                                             [](const SeasonGame* a, std::int64_t key) { return a->id < key; });
            // When both sides are the same team, the second pass finds the game already gone and
            // erases nothing.
            if (it != list.end() && (*it)->id == game.id) {
                list.erase(it);
            }
        }
        // Only after the lists are cleared: the searches above read games through pointers, and
        // Take may destroy the slot.
        games_.Take(game.id);
    }
    for (const SeasonTeam& team : edit.removeTeams) {
        // Looked up anew for each team, since every erase shifts the positions behind it. Its list
        // is empty by now, as Validate demanded that its games go too.
        const int at = PositionOf(team.id);
        teams_.erase(teams_.begin() + at);
        gamesOf_.erase(gamesOf_.begin() + at);
    }
    for (const SeasonTeam& team : edit.addTeams) {
        // A new team normally goes to the end. One brought back by an undo returns to its place by
        // id, with its list inserted at the same position.
        if (teams_.empty() || teams_.back().id < team.id) {
            teams_.push_back(team);
            gamesOf_.emplace_back();
        } else {
            const int at = static_cast<int>(
                std::lower_bound(teams_.begin(), teams_.end(), team.id,
                                 [](const SeasonTeam& t, std::int64_t key) { return t.id < key; }) -
                teams_.begin());
            teams_.insert(teams_.begin() + at, team);
            gamesOf_.insert(gamesOf_.begin() + at, std::vector<const SeasonGame*>());
        }
    }
    // Renames leave the version alone, because positions in prepared batches stay correct.
    if (!edit.removeTeams.empty() || !edit.addTeams.empty()) {
        teamsVersion_ = NewTeamsVersion();
    }
    // Done after the additions, so a team added by the same edit can be renamed.
    for (const SeasonEdit::Rename& rename : edit.renames) {
        teams_[PositionOf(rename.team)].name = rename.after;
    }
    // In increasing numbers, so that games put back at the end (an undo of games taken away in any
    // order) are appended rather than put between; those that find no slot go in together, moving
    // the games once.
    std::vector<const SeasonGame*> added;
    added.reserve(edit.addGames.size());
    for (const SeasonGame& game : edit.addGames) {
        added.push_back(&game);
    }
    const auto byNumber = [](const SeasonGame* a, const SeasonGame* b) { return a->id < b->id; };
    if (!std::is_sorted(added.begin(), added.end(), byNumber)) {
        std::sort(added.begin(), added.end(), byNumber);
    }
    std::vector<SeasonGame> strays;
    for (const SeasonGame* game : added) {
        SeasonGame copy = *game;
        if (!PutGame(std::move(copy))) {
            strays.push_back(*game);
        }
    }
    if (!strays.empty()) {
        // The strays were collected in increasing number, as Merge requires. Merge moves the
        // games, so the lists are rebuilt once for all of them.
        games_.Merge(std::move(strays));
        IndexGames();
    }
    if (edit.rule) {
        choices_.rule = edit.rule->after;
    }
    if (edit.doubleRound) {
        choices_.doubleRound = edit.doubleRound->after;
    }
    if (edit.schedule) {
        choices_.schedule = edit.schedule->after;
    }
}

// Replaces team ids by table positions, which hold only until teams are added or taken away; a
// team not in the season gives -1.
Game Season::ToGame(const SeasonGame& game) const {
    Game result;
    result.winner = PositionOf(game.winner);
    result.loser = PositionOf(game.loser);
    result.score = game.score;
    result.field = game.field;
    result.id = game.id;
    result.enteredAt = game.enteredAt;
    return result;
}

Field FieldOfText(std::string_view text) {
    if (text == TextOfField(Field::Home)) {
        return Field::Home;
    }
    if (text == TextOfField(Field::Neutral)) {
        return Field::Neutral;
    }
    // Any text other than the two above, even an empty one, counts as away.
    return Field::Away;
}

const std::string& TextOfField(Field field) {
    // Built on first use and kept until the program ends, so the returned references stay valid.
    static const std::string home = Win1251("на своём");
    static const std::string away = Win1251("на чужом");
    static const std::string neutral = Win1251("на нейтральном");
    switch (field) {
    case Field::Home:
        return home;
    case Field::Neutral:
        return neutral;
    case Field::Away:
        break;
    }
    return away;
}

} // namespace korvalen
