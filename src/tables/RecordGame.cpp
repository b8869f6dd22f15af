/*
 * Enters one game into the store and the grid together. The two names are resolved to positions,
 * the records are copied, and the history, goal and point steps run on the copies while the cell
 * texts they produce queue up in a list. Only then are the old cells and records kept in the
 * outcome and the new ones put in their place, so an exception from a step leaves store and grid
 * as they were.
 */
#include "tables/RecordGame.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameHistory.h"

namespace korvalen {

namespace {

[[noreturn]] void ThrowUnknownTeam(const std::string& name) {
    throw AppError(Win1251("Команда \"") + name + Win1251("\" не найдена в таблице"));
}

// The highest indexes named `winner` and `loser`: with duplicate names the later team is the one
// recorded.
std::pair<int, int> FindTeams(const NameIndex& names, const std::string& winner, const std::string& loser) {
    const int w = names.Last(winner);
    if (w < 0) {
        ThrowUnknownTeam(winner);
    }
    const int l = names.Last(loser);
    if (l < 0) {
        ThrowUnknownTeam(loser);
    }
    return {w, l};
}

} // namespace

const std::string& FieldHomeText() {
    static const std::string text = Win1251("на своём");
    return text;
}

const std::string& FieldAwayText() {
    static const std::string text = Win1251("на чужом");
    return text;
}

const std::string& FieldNeutralText() {
    static const std::string text = Win1251("на нейтральном");
    return text;
}

GameOutcome RecordGame(TeamStore& store, StringGrid& SG, const NameIndex& names, const GameInput& input) {
    assert(names.Count() == store.TeamCount);
    const auto [w, l] = FindTeams(names, input.winner, input.loser);
    // The last two columns are goals and points. With 5 teams there are 9 columns and g is 7; a
    // home win of team 0 over team 2 then writes cells (4, 1), (7, 1), (7, 3), (8, 1) and (8, 3).
    const int g = SG.ColCount() - 2;
    const std::string& s = input.score;
    const std::string mirrored = ReverseText(s);
    const std::string trimmedMirrored(Trim(mirrored));

    // Every step runs on copies; a game against itself works on one copy, as the store would.
    kom winner = store.Teams[w];
    kom loserCopy;
    if (l != w) {
        loserCopy = store.Teams[l];
    }
    kom& loser = l == w ? winner : loserCopy;
    // The entries name the opponents as the store holds them before any step.
    const std::string winnerName = winner.nazv;
    const std::string loserName = loser.nazv;

    std::vector<CellWrite> writes;
    GameOutcome outcome;
    // The field is seen from the winner: at home the score goes into the winner's row and history
    // alone, on a neutral field into both teams', and any other text counts as away, which fills
    // only the loser's with the mirrored score.
    if (input.field == FieldHomeText()) {
        writes.push_back({l + 2, w + 1, s});
        winner.igry = AppendGameEntry(winner.igry, loserName, s);
        writes.push_back({g, w + 1, AddGoalsTo(winner, s)});
        writes.push_back({g, l + 1, AddGoalsTo(loser, mirrored)});
    } else if (input.field == FieldNeutralText()) {
        writes.push_back({l + 2, w + 1, s});
        winner.igry = AppendGameEntry(winner.igry, loserName, s);
        const std::string winnerHistory = winner.igry;
        writes.push_back({w + 2, l + 1, trimmedMirrored});
        loser.igry = AppendGameEntry(loser.igry, winnerName, mirrored);
        // In a game against itself the loser's entry has gone into winner.igry too by now; the
        // label gets the history as it stood before that.
        outcome.label6 = winnerHistory;
        writes.push_back({g, w + 1, AddGoalsTo(winner, s)});
        writes.push_back({g, l + 1, AddGoalsTo(loser, mirrored)});
    } else {
        writes.push_back({w + 2, l + 1, trimmedMirrored});
        writes.push_back({g, w + 1, AddGoalsTo(winner, s)});
        writes.push_back({g, l + 1, AddGoalsTo(loser, mirrored)});
        loser.igry = AppendGameEntry(loser.igry, winnerName, mirrored);
    }
    writes.push_back({g + 1, w + 1, AddPointsTo(winner, 3)});
    writes.push_back({g + 1, l + 1, AddPointsTo(loser, 0)});

    ReplacedByGame& replaced = outcome.replaced;
    replaced.cells.reserve(writes.size());
    for (const auto& write : writes) {
        const auto same = [&write](const CellWrite& cell) {
            return cell.col == write.col && cell.row == write.row;
        };
        // A game against itself queues its goal and point cells twice: the old text is kept once,
        // while the loop below writes both and leaves the later sum.
        if (std::none_of(replaced.cells.begin(), replaced.cells.end(), same)) {
            replaced.cells.push_back({write.col, write.row, std::string(SG.Cell(write.col, write.row))});
        }
    }

    // Every conversion has succeeded: from here on nothing can fail.
    replaced.winner = w;
    replaced.loser = l;
    replaced.winnerRecord = std::exchange(store.Teams[w], std::move(winner));
    // For a game against itself loserCopy is empty and would wipe the record just stored.
    if (l != w) {
        replaced.loserRecord = std::exchange(store.Teams[l], std::move(loserCopy));
    }
    for (auto& write : writes) {
        SG.SetCell(write.col, write.row, std::move(write.text));
    }
    SG.FitColumns(&replaced.widths);
    return outcome;
}

} // namespace korvalen
