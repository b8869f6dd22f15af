#include "document/Tournament.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "document/TournamentCommands.h"
#include "files/TableFile.h"
#include "files/TeamListFile.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "tables/CrossTable.h"
#include "tables/Standings.h"

namespace korvalen {

namespace {

// "игра A — B 3:1": the winner, the loser and the score without its outer blanks.
std::string GameText(const GameInput& input) {
    return Win1251("игра ") + input.winner + Win1251(" — ") + input.loser + " " +
           std::string(Trim(input.score));
}

const std::string& NoText() {
    static const std::string empty;
    return empty;
}

// A file chosen for reading makes the game entry usable, even when reading it then fails; a read
// the user cancelled changes nothing, the entry included.
template <typename Read, typename Enable> void ReadChosenFile(Read&& read, Enable&& enableEntry) {
    try {
        read();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        enableEntry();
        throw;
    }
    enableEntry();
}

} // namespace

Tournament::Tournament(const FileWriter& writer) : writer_(writer) {
    ResetTable(sg_);
    ResetTable(sg2_);
}

std::vector<std::string> Tournament::TeamNames() const {
    const std::vector<std::string_view> names = TeamNameViews();
    return {names.begin(), names.end()};
}

std::vector<std::string_view> Tournament::TeamNameViews() const {
    std::vector<std::string_view> names;
    names.reserve(static_cast<std::size_t>(store_.TeamCount));
    // The index's copy of the names lies in one block, the records' are scattered over the store.
    const bool indexed = names_.Count() == store_.TeamCount;
    for (int i = 0; i < store_.TeamCount; ++i) {
        names.emplace_back(indexed ? names_.Name(i) : std::string_view(store_.Teams[i].nazv));
    }
    return names;
}

void Tournament::New(const std::string& fileName) {
    SetFile(fileName, FileKind::Table);
    EnableGameEntry();
    ResetForNewTable(sg_);
    ResetForNewTable(sg2_);
    history_.Clear();
    FollowHistory();
    Notify(TournamentChange::NewTable);
    Notify(TournamentChange::HistoryChanged);
}

void Tournament::Open(const std::string& fileName, Progress* progress) {
    ReadChosenFile([&] { names_ = OpenTable(store_, sg_, fileName, progress); },
                   [this] { EnableGameEntry(); });
    SetFile(fileName, FileKind::Table);
    history_.Clear();
    FollowHistory();
    Notify(TournamentChange::TableOpened);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

void Tournament::Restore(std::string_view tableBytes, const std::string& fileName, FileKind kind) {
    std::vector<kom> records = ParseTableFile(tableBytes);
    CheckCapacity(records.size());
    EnableGameEntry();
    store_.ReplaceTeams(std::move(records));
    {
        StringGrid::UpdateScope scope(sg_);
        ResetTable(sg_);
        RebuildCrossTable(store_, sg_);
        sg_.FitColumns();
    }
    IndexTeams();
    SetFile(fileName, kind);
    history_.ClearUnsaved();
    FollowHistory();
    Notify(TournamentChange::TableOpened);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

void Tournament::Save() {
    if (SaveNeedsName()) {
        throw std::logic_error("a table must not be saved over a team list");
    }
    WriteTableFile(store_, fileName_, writer_);
    history_.MarkClean();
    FollowHistory();
}

void Tournament::SaveAs(const std::string& fileName) {
    SetFile(fileName, FileKind::Table);
    WriteTableFile(store_, fileName_, writer_);
    history_.MarkClean();
    FollowHistory();
}

void Tournament::ReplaceTeams(const std::vector<std::string>& names, bool rewriteSG, std::string text,
                              const ProgressStage& stage) {
    // Before anything is set aside, so that no slot beyond the store is touched.
    CheckCapacity(names.size());
    auto command =
        std::make_unique<TeamsCommand>(store_, names_, rewriteSG ? &sg_ : nullptr, std::move(text));
    history_.Reserve();
    // The replaced records and cells move into the command instead of being overwritten.
    command->SetAside(names.size());
    try {
        if (rewriteSG) {
            ::korvalen::ApplyTeamList(store_, sg_, names, stage);
        } else {
            store_.BuildFromNames(names, 0);
        }
        IndexTeams();
    } catch (...) {
        command->PutBack();
        throw;
    }
    history_.Push(std::move(command));
}

void Tournament::ApplyTeamList(const std::vector<std::string>& names, Progress* progress) {
    ReplaceTeams(names, true, Win1251("список команд"), ProgressStage(progress, 0, Progress::Scale));
    EnableGameEntry();
    FollowHistory();
    Notify(TournamentChange::TeamListApplied);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

std::vector<std::string> Tournament::OpenTeamList(const std::string& fileName, Progress* progress) {
    std::vector<std::string> names;
    ReadChosenFile([&] { names = ReadTeamListFile(fileName, ProgressStage(progress, 0, Progress::Scale)); },
                   [this] { EnableGameEntry(); });
    ReplaceTeams(names, false, Win1251("открытие списка команд"), {});
    SetFile(fileName, FileKind::TeamList);
    FollowHistory();
    Notify(TournamentChange::TeamListOpened);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
    return names;
}

void Tournament::SaveTeamList(const std::vector<std::string>& names) {
    if (TeamListSaveNeedsName()) {
        throw std::logic_error("a team list must not be saved over a table");
    }
    WriteTeamListFile(fileName_, names, writer_);
}

void Tournament::SaveTeamListAs(const std::string& fileName, const std::vector<std::string>& names) {
    SetFile(fileName, FileKind::TeamList);
    WriteTeamListFile(fileName_, names, writer_);
}

GameOutcome Tournament::RecordGame(const GameInput& input) {
    // Everything that can fail comes before the game changes anything.
    auto command = std::make_unique<GameCommand>(store_, sg_, label6_, GameText(input));
    history_.Reserve();
    GameOutcome outcome = ::korvalen::RecordGame(store_, sg_, names_, input);
    std::optional<std::string> formerLabel6;
    if (outcome.label6) {
        formerLabel6 = std::exchange(label6_, *outcome.label6);
    }
    command->Done(std::move(outcome.replaced), std::move(formerLabel6));
    history_.Push(std::move(command));
    if (outcome.label6) {
        Notify(TournamentChange::Label6Changed);
    }
    FollowHistory();
    Notify(TournamentChange::GameRecorded);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
    return outcome;
}

const std::string& Tournament::UndoText() const {
    const Command* command = history_.NextUndo();
    return command ? command->Text() : NoText();
}

const std::string& Tournament::RedoText() const {
    const Command* command = history_.NextRedo();
    return command ? command->Text() : NoText();
}

void Tournament::Undo() {
    if (!history_.CanUndo()) {
        return;
    }
    const auto& command = static_cast<const TournamentCommand&>(*history_.NextUndo());
    history_.Undo();
    NotifyStep(command, TournamentChange::Undone);
}

void Tournament::Redo() {
    if (!history_.CanRedo()) {
        return;
    }
    const auto& command = static_cast<const TournamentCommand&>(*history_.NextRedo());
    history_.Redo();
    NotifyStep(command, TournamentChange::Redone);
}

void Tournament::NotifyStep(const TournamentCommand& command, TournamentChange step) {
    const CommandShows shows = command.Shows();
    if (shows.label6) {
        Notify(TournamentChange::Label6Changed);
    }
    if (shows.teamNames) {
        Notify(TournamentChange::TeamsRestored);
    }
    FollowHistory();
    Notify(step);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

void Tournament::ShowStandings(Progress* progress) {
    ::korvalen::ShowStandings(store_, sg2_, ProgressStage(progress, 0, Progress::Scale));
}

const TournamentGames& Tournament::Games() const {
    if (!games_) {
        TournamentGames games;
        TableReading reading = ReadTableGames(store_.Teams.data(), store_.TeamCount);
        games.games.reserve(reading.season.Games().size());
        for (const auto& entry : reading.season.Games()) {
            games.games.push_back(reading.season.ToGame(entry.second));
        }
        games.ambiguities = std::move(reading.ambiguities);
        games_ = std::move(games);
    }
    return *games_;
}

void Tournament::GamesChanged() {
    games_.reset();
    Notify(TournamentChange::GamesChanged);
}

int Tournament::Subscribe(Listener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void Tournament::Unsubscribe(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void Tournament::Notify(TournamentChange change) {
    // A listener may unsubscribe while it is told.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) {
        entry.second(change);
    }
}

void Tournament::SetFile(const std::string& fileName, FileKind kind) {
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

void Tournament::FollowHistory() {
    SetModified(!history_.IsClean());
}

void Tournament::EnableGameEntry() {
    if (entryEnabled_) {
        return;
    }
    entryEnabled_ = true;
    Notify(TournamentChange::EntryEnabled);
}

} // namespace korvalen
