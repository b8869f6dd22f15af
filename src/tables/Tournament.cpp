/*
 * Runs the commands on one tournament, which holds a team store, a cross table, a final table and
 * an index of team names. Commands that replace the store's teams rebuild the index afterwards,
 * because recording a game is handed that index along with the store. File name, modified flag and
 * entry state change through small setters that notify listeners only on a real change. Most
 * commands announce their own change last, when the rest of the state is already settled.
 */
#include "tables/Tournament.h"

#include <stdexcept>
#include <utility>

#include "model/TableFile.h"
#include "model/TeamListFile.h"
#include "tables/CrossTable.h"
#include "tables/Standings.h"

namespace korvalen {

std::vector<std::string> OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName) {
    // The store is replaced only by a file read whole, so a failed Open leaves the tournament as it
    // was and a later Save cannot write an empty table over it.
    ReadTableFile(store, fileName);
    StringGrid::UpdateScope scope(SG);
    ResetTable(SG);
    std::vector<std::string> names = RebuildCrossTable(store, SG);
    SG.FitColumns();
    return names;
}

Tournament::Tournament() {
    ResetTable(sg_);
    ResetTable(sg2_);
}

std::vector<std::string> Tournament::TeamNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(store_.TeamCount));
    for (int i = 0; i < store_.TeamCount; ++i) {
        names.push_back(store_.Teams[i].nazv);
    }
    return names;
}

void Tournament::New(const std::string& fileName) {
    SetFile(fileName, FileKind::Table);
    EnableGameEntry();
    ResetForNewTable(sg_);
    ResetForNewTable(sg2_);
    SetModified(false);
    Notify(TournamentChange::NewTable);
}

void Tournament::Open(const std::string& fileName) {
    EnableGameEntry();
    // A throw here skips the steps below, so the index, file name and modified flag still describe
    // the tournament that was open before.
    OpenTable(store_, sg_, fileName);
    IndexTeams();
    SetFile(fileName, FileKind::Table);
    SetModified(false);
    Notify(TournamentChange::TableOpened);
}

void Tournament::Save() {
    if (SaveNeedsName()) {
        throw std::logic_error("a table must not be saved over a team list");
    }
    // The flag is cleared only once the write has returned; a throw leaves the tournament marked
    // as modified.
    WriteTableFile(store_, fileName_);
    SetModified(false);
}

void Tournament::SaveAs(const std::string& fileName) {
    SetFile(fileName, FileKind::Table);
    WriteTableFile(store_, fileName_);
    SetModified(false);
}

void Tournament::ApplyTeamList(const std::vector<std::string>& names) {
    ::korvalen::ApplyTeamList(store_, sg_, names);
    IndexTeams();
    EnableGameEntry();
    SetModified(true);
    Notify(TournamentChange::TeamListApplied);
}

std::vector<std::string> Tournament::OpenTeamList(const std::string& fileName) {
    EnableGameEntry();
    // The list is read into a local first, so a failed read leaves the store, the index and the
    // file name as they were.
    std::vector<std::string> names = ReadTeamListFile(fileName);
    store_.BuildFromNames(names, 0);
    IndexTeams();
    SetFile(fileName, FileKind::TeamList);
    SetModified(true);
    Notify(TournamentChange::TeamListOpened);
    return names;
}

void Tournament::SaveTeamList(const std::vector<std::string>& names) {
    if (TeamListSaveNeedsName()) {
        throw std::logic_error("a team list must not be saved over a table");
    }
    WriteTeamListFile(fileName_, names);
}

void Tournament::SaveTeamListAs(const std::string& fileName, const std::vector<std::string>& names) {
    SetFile(fileName, FileKind::TeamList);
    WriteTeamListFile(fileName_, names);
}

GameOutcome Tournament::RecordGame(const GameInput& input) {
    GameOutcome outcome = ::korvalen::RecordGame(store_, sg_, names_, input);
    // The outcome carries a text only for some games; without one the former label stays and no
    // label change is announced.
    if (outcome.label6) {
        label6_ = *outcome.label6;
        Notify(TournamentChange::Label6Changed);
    }
    SetModified(true);
    Notify(TournamentChange::GameRecorded);
    return outcome;
}

void Tournament::ShowStandings() {
    ::korvalen::ShowStandings(store_, sg2_);
}

int Tournament::Subscribe(Listener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    // The token returned is the one just stored: with nextToken_ at 5 the listener is kept under
    // 5, the caller gets 5 and the next subscriber 6.
    return nextToken_++;
}

void Tournament::Unsubscribe(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void Tournament::Notify(TournamentChange change) {
    // A listener may unsubscribe while it is told.
    const auto listeners = listeners_;
    // Walking the copy means a listener removed during this round is still called in it, and one
    // added is first called at the next change.
    for (const auto& entry : listeners) {
        entry.second(change);
    }
}

void Tournament::SetFile(const std::string& fileName, FileKind kind) {
    // Both must match: the same name under another kind still counts as a change.
    if (fileName == fileName_ && kind == kind_) {
        return;
    }
    fileName_ = fileName;
    kind_ = kind;
    Notify(TournamentChange::FileChanged);
}

void Tournament::SetModified(bool modified) {
    if (modified == modified_) {
        return;
    }
    modified_ = modified;
    Notify(TournamentChange::ModifiedChanged);
}

void Tournament::IndexTeams() {
    names_ = NameIndex(store_.Teams.data(), store_.TeamCount);
}

void Tournament::EnableGameEntry() {
    if (entryEnabled_) {
        return;
    }
    entryEnabled_ = true;
    Notify(TournamentChange::EntryEnabled);
}

} // namespace korvalen
