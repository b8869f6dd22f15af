#include "gamefile/Season.h"

#include <algorithm>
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

int Season::PositionOf(std::int64_t id) const {
    // Ids are 1, 2, ... until a team is withdrawn: then the search.
    if (id >= 1 && id <= static_cast<std::int64_t>(teams_.size()) && teams_[id - 1].id == id) {
        return static_cast<int>(id - 1);
    }
    const auto it = std::lower_bound(teams_.begin(), teams_.end(), id,
                                     [](const SeasonTeam& team, std::int64_t key) { return team.id < key; });
    return it != teams_.end() && it->id == id ? static_cast<int>(it - teams_.begin()) : -1;
}

const SeasonGame* Season::FindGame(std::int64_t id) const {
    const auto it = games_.find(id);
    return it == games_.end() ? nullptr : &it->second;
}

void Season::AppendTeam(SeasonTeam team) {
    if (!teams_.empty() && team.id <= teams_.back().id) {
        throw std::invalid_argument("team ids must grow in table order");
    }
    teams_.push_back(std::move(team));
    gamesOf_.emplace_back();
}

void Season::AddGame(SeasonGame game) {
    const int w = PositionOf(game.winner);
    const int l = PositionOf(game.loser);
    if (w < 0 || l < 0) {
        throw std::invalid_argument("a game names a team that is not in the season");
    }
    const std::int64_t id = game.id;
    // Games are read and recorded in entry order: then their place is the end, found without the
    // two searches of a tree of hundreds of thousands of games that a file's reading would make per game.
    const bool last = games_.empty() || games_.rbegin()->first < id;
    if (!last && games_.count(id) != 0) {
        throw std::invalid_argument("a game's entry number is taken");
    }
    const SeasonGame* held = &(last ? games_.emplace_hint(games_.end(), id, std::move(game))
                                    : games_.emplace(id, std::move(game)).first)
                                  ->second;
    // Entry numbers usually come last; one put back in the middle goes to its place. A game after
    // every other is the last of its teams' too, known without looking into their last games.
    const auto before = [](const SeasonGame* a, std::int64_t key) { return a->id < key; };
    for (int position : {w, l}) {
        auto& list = gamesOf_[position];
        if (last || list.empty() || list.back()->id < id) {
            list.push_back(held);
        } else {
            list.insert(std::lower_bound(list.begin(), list.end(), id, before), held);
        }
        if (w == l) {
            break;
        }
    }
}

void Season::AppendGames(std::map<std::int64_t, SeasonGame>&& games) {
    AppendGames(PrepareGames(std::move(games)));
}

PreparedGames Season::PrepareGames(std::map<std::int64_t, SeasonGame>&& games) const {
    PreparedGames prepared;
    prepared.sides_.reserve(games.size());
    std::int64_t last = games_.empty() ? 0 : games_.rbegin()->first;
    const bool anyHeld = !games_.empty();
    for (const auto& [id, game] : games) {
        if (id != game.id || (anyHeld && id <= last)) {
            throw std::invalid_argument("appended games must come after those held");
        }
        const int w = PositionOf(game.winner);
        const int l = PositionOf(game.loser);
        if (w < 0 || l < 0) {
            throw std::invalid_argument("a game names a team that is not in the season");
        }
        prepared.sides_.push_back({w, l, game.winner, game.loser});
        last = id;
    }
    prepared.firstId_ = games.empty() ? 0 : games.begin()->first;
    prepared.nodes_.reserve(games.size());
    while (!games.empty()) {
        prepared.nodes_.push_back(games.extract(games.begin()));
    }
    return prepared;
}

void Season::AppendGames(PreparedGames&& games) {
    if (games.nodes_.empty()) {
        return;
    }
    if (!games_.empty() && games.firstId_ <= games_.rbegin()->first) {
        throw std::invalid_argument("appended games must come after those held");
    }
    const auto size = static_cast<int>(teams_.size());
    for (const PreparedGames::Sides& sides : games.sides_) {
        if (sides.winner >= size || sides.loser >= size || teams_[sides.winner].id != sides.winnerId ||
            teams_[sides.loser].id != sides.loserId) {
            throw std::invalid_argument("a game names a team that is not in the season");
        }
    }
    for (std::size_t i = 0; i < games.nodes_.size(); ++i) {
        const SeasonGame* held = &games_.insert(games_.end(), std::move(games.nodes_[i]))->second;
        const PreparedGames::Sides& sides = games.sides_[i];
        gamesOf_[sides.winner].push_back(held);
        if (sides.loser != sides.winner) {
            gamesOf_[sides.loser].push_back(held);
        }
    }
    games.nodes_.clear();
    games.sides_.clear();
}

void Season::SetChoices(const SeasonChoices& choices) {
    if (choices.rule < 0 || choices.rule >= SeasonRuleCount) {
        throw std::invalid_argument("no ranking rule has this number");
    }
    if (choices.schedule && (choices.schedule->teams < 0 || choices.schedule->teams > TeamCount())) {
        throw std::invalid_argument("a schedule of teams the season does not have");
    }
    choices_ = choices;
}

Season::Season(const Season& other) : teams_(other.teams_), games_(other.games_), choices_(other.choices_) {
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

Season& Season::operator=(const Season& other) {
    if (this != &other) {
        Season copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Season::Validate(const SeasonEdit& edit) const {
    // At the cost of the edit, not of the season: a game is recorded in a table of thousands.
    std::set<std::int64_t> goneTeams;
    for (const SeasonTeam& team : edit.removeTeams) {
        const int at = PositionOf(team.id);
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
        const std::int64_t teams = static_cast<std::int64_t>(teams_.size()) - static_cast<std::int64_t>(goneTeams.size()) +
                                   static_cast<std::int64_t>(addedTeams.size());
        if (schedule->teams < 0 || schedule->teams > teams) {
            throw std::invalid_argument("a schedule of teams the season does not have");
        }
    }
}

void Season::Apply(const SeasonEdit& edit) {
    Validate(edit);
    for (const SeasonGame& game : edit.removeGames) {
        const int w = PositionOf(game.winner);
        const int l = PositionOf(game.loser);
        for (int position : {w, l}) {
            auto& list = gamesOf_[position];
            const auto it = std::lower_bound(list.begin(), list.end(), game.id,
                                             [](const SeasonGame* a, std::int64_t key) { return a->id < key; });
            if (it != list.end() && (*it)->id == game.id) {
                list.erase(it);
            }
        }
        games_.erase(game.id);
    }
    for (const SeasonTeam& team : edit.removeTeams) {
        const int at = PositionOf(team.id);
        teams_.erase(teams_.begin() + at);
        gamesOf_.erase(gamesOf_.begin() + at);
    }
    for (const SeasonTeam& team : edit.addTeams) {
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
    for (const SeasonEdit::Rename& rename : edit.renames) {
        teams_[PositionOf(rename.team)].name = rename.after;
    }
    for (const SeasonGame& game : edit.addGames) {
        AddGame(game);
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
    return Field::Away;
}

const std::string& TextOfField(Field field) {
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
