/*
 * Keeps the forms of one tournament in step: the records in store_, the grids, the name index
 * names_, the undo history and, for a tournament kept in its own file, season_ with own_ beside
 * it. Recording and editing change the memory first; Commit then writes the SeasonEdit to the own
 * file and pushes the command, or takes both back when the write fails. The readings games_ and
 * results_ are made on demand and dropped by GamesChanged. Listeners learn of each step through
 * Notify, and the modified mark follows the history.
 */
#include "document/Tournament.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "document/TournamentCommands.h"
#include "gamefile/SeasonRecords.h"
#include "files/TableFile.h"
#include "files/TeamListFile.h"
#include "grid/Workers.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameHistory.h"
#include "season/GameResults.h"
#include "season/HistoryReading.h"
#include "season/SeasonTables.h"
#include "tables/CrossTable.h"
#include "tables/SeasonTable.h"
#include "tables/Standings.h"

namespace korvalen {

// TeamsRestored falls to the default although it can come with changed games: each method that
// sends it goes on to send GamesChanged as well.
bool ChangesWhatGamesTell(TournamentChange change) {
    switch (change) {
    case TournamentChange::NewTable:
    case TournamentChange::TableOpened:
    case TournamentChange::TeamListApplied:
    case TournamentChange::TeamListOpened:
    case TournamentChange::GameRecorded:
    case TournamentChange::Undone:
    case TournamentChange::Redone:
    case TournamentChange::GamesChanged:
    case TournamentChange::SeasonChanged:
        return true;
    default:
        return false;
    }
}

static_assert(std::size(RankingRules) == SeasonRuleCount, "the own file keeps every rule by its number");

namespace {

// "игра A — B 3:1": the winner, the loser and the score without its outer blanks.
std::string GameText(const GameInput& input) {
    return Win1251("игра ") + input.winner + Win1251(" — ") + input.loser + " " +
           std::string(Trim(input.score));
}

// OK's rule for a name, for a team that joins or is renamed.
void CheckTeamName(const std::string& name) {
    const auto bad = std::find_if(name.begin(), name.end(), [](char c) {
        // The cast keeps Cyrillic letters allowed. In code page 1251 they lie above 127, so as a
        // signed char one with code 192 would be -64 and pass for a control character.
        return c == '|' || c == '\\' || c == '!' || static_cast<unsigned char>(c) < 32;
    });
    if (bad != name.end()) {
        const auto code = static_cast<unsigned char>(*bad);
        // A control character would not show in the message, so its code is given instead: a tab
        // is reported as code 9.
        const std::string shown =
            code < 32 ? Win1251("с кодом ") + std::to_string(code) : "\"" + std::string(1, *bad) + "\"";
        throw AppError(Win1251("Название команды \"") + name + Win1251("\" содержит недопустимый символ ") + shown);
    }
}

// The file room's readers share their pieces out over the document's threads.
void RunPiecesOnThreads(int pieces, const std::function<void(int)>& piece) {
    // No more than one worker is asked for per piece: 3 pieces with 8 usable processors give 3. A
    // range may hold several pieces, hence the loop inside.
    ParallelFor(pieces, std::min(pieces, UsableProcessors()), 1, [&piece](int, int begin, int end) {
        for (int i = begin; i < end; ++i) {
            piece(i);
        }
    });
}

// Starts `job` on a kept thread, or runs it here when no thread can start.
std::function<void()> StartOnKeptThread(std::function<void()> job) {
    try {
        // `job` is passed as it is, not moved, so that it is still whole for the fallback below.
        // The shared pointer lets every copy of the returned function wait for the same job.
        auto kept = std::make_shared<KeptThreadJob>(RunOnKeptThread(job));
        return [kept] { kept->Join(); };
    } catch (const std::system_error&) {
        job();
        // The job is already finished here, so the caller's wait has nothing to do.
        return [] {};
    }
}

// The position recording takes for a name: the last team bearing it.
int TeamNamed(const NameIndex& names, const std::string& name) {
    const int position = names.Last(name);
    if (position < 0) {
        throw AppError(Win1251("Команда \"") + name + Win1251("\" не найдена в таблице"));
    }
    return position;
}

// Games name their teams by id, so each id is turned into a position first. Both teams must still
// be in `season`.
std::string ShownGame(const Season& season, const SeasonGame& game) {
    return season.Teams()[season.PositionOf(game.winner)].name + Win1251(" — ") +
           season.Teams()[season.PositionOf(game.loser)].name + " " + std::string(Trim(game.score));
}

const std::string& NoText() {
    // Static, because UndoText and RedoText hand out a reference that must outlive the call.
    static const std::string empty;
    return empty;
}

// A file chosen for reading makes the game entry usable, even when reading it then fails; a read
// the user cancelled changes nothing, the entry included.
template <typename Read, typename Enable> void ReadChosenFile(Read&& read, Enable&& enableEntry) {
    try {
        read();
    } catch (const Cancelled&) {
        // This handler has to stand before the general one, which would otherwise take a cancelled
        // read for a failed one and enable the entry.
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

Tournament::~Tournament() {
    DropSeason();
}

std::vector<std::string> Tournament::TeamNames() const {
    const std::vector<std::string_view> names = TeamNameViews();
    return {names.begin(), names.end()};
}

// The views borrow from names_ or from the records in store_, so they hold only until the teams
// next change. Whoever keeps the names longer takes TeamNames(), which copies them.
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

// Starts the grids, the history and the choices over; store_ and names_ are not touched here.
void Tournament::New(const std::string& fileName) {
    CloseOwn();
    choices_ = {};
    SetFile(fileName, FileKind::Table);
    EnableGameEntry();
    ResetForNewTable(sg_);
    ResetForNewTable(sg2_);
    history_.Clear();
    SetSeasonChoices({});
    FollowHistory();
    Notify(TournamentChange::NewTable);
    Notify(TournamentChange::HistoryChanged);
}

void Tournament::Open(const std::string& fileName, Progress* progress, bool readOnly) {
    bool own = false;
    ReadChosenFile(
        [&] {
            own = FormatOfFile(fileName) == TournamentFormat::Own;
            if (own) {
                OpenOwn(fileName, readOnly);
            } else {
                names_ = OpenTable(store_, sg_, fileName, progress);
            }
        },
        [this] { EnableGameEntry(); });
    // Reached only after a successful read: a table that could not be read has thrown by now and
    // leaves own_ and season_ in place. OpenOwn has already set both for an own file.
    if (!own) {
        CloseOwn();
        SetFile(fileName, FileKind::Table);
    }
    choices_ = {};
    history_.Clear();
    // The own file brings its rule, rounds and schedule with it; a table starts with the defaults.
    SetSeasonChoices(own ? season_->Choices() : SeasonChoices{});
    FollowHistory();
    Notify(TournamentChange::TableOpened);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

// The opened file and its season stay in locals until the table has been written from them.
// Whatever fails before that leaves own_ and season_ as they were.
void Tournament::OpenOwn(const std::string& fileName, bool readOnly) {
    Season season;
    std::unique_ptr<TournamentFile> file = TournamentFile::Open(fileName, readOnly, season, RunPiecesOnThreads);
    try {
        WriteSeasonTable(season, store_, sg_);
    } catch (const ConvertError& error) {
        // A sum or number that cannot be converted means a damaged file to the user, so the error
        // is told again with the file's name.
        throw AppError(Win1251("Файл турнира «") + FileNameForMessage(fileName) +
                       Win1251("» повреждён и не может быть открыт: ") + error.what());
    }
    IndexTeams();
    own_ = std::move(file);
    DropSeason();
    season_ = std::move(season);
    SetFile(fileName, FileKind::Own);
}

void Tournament::FoldOwnLog() {
    if (own_) {
        own_->FoldLog();
    }
}

// own_ and season_ are present or absent together: code that finds own_ set uses season_ without
// asking again.
void Tournament::CloseOwn() {
    own_.reset();
    DropSeason();
}

void Tournament::DropSeason() {
    // Hundreds of thousands of games take long to free, and nothing needs to wait for it.
    if (season_) {
        DropInBackground(std::move(*season_));
        // Moving out of an optional leaves it holding a value, so without the reset season_ would
        // still count as present, with its games gone.
        season_.reset();
    }
}

// Methods that record or edit call this before they change anything, so a refusal leaves nothing
// to take back.
void Tournament::RefuseReadOnly() const {
    if (IsReadOnly()) {
        throw AppError(Win1251("Турнир «") + FileNameForMessage(fileName_) +
                       Win1251("» открыт только для чтения: изменить его нельзя"));
    }
}

void Tournament::Restore(std::string_view tableBytes, const std::string& fileName, FileKind kind) {
    // Bytes that cannot be parsed or hold too many teams are refused here, while the present
    // tournament is still whole.
    std::vector<kom> records = ParseTableFile(tableBytes);
    CheckCapacity(records.size());
    CloseOwn();
    choices_ = {};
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
    // The teams came from the bytes given, not from the file named, so the history is not cleared
    // in the way Open does it for a file just read.
    history_.ClearUnsaved();
    SetSeasonChoices({});
    FollowHistory();
    Notify(TournamentChange::TableOpened);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

void Tournament::Save() {
    if (own_) {
        // Commit and WriteChoice have already put each change into the own file, so nothing is
        // left to write.
        return;
    }
    if (SaveNeedsName()) {
        throw std::logic_error("a table must not be saved over a team list");
    }
    WriteTableFile(store_, fileName_, writer_);
    // Only after the write: when it throws, the tournament stays marked as modified.
    history_.MarkClean();
    FollowHistory();
}

void Tournament::SaveAs(const std::string& fileName) {
    CloseOwn();
    SetFile(fileName, FileKind::Table);
    WriteTableFile(store_, fileName_, writer_);
    history_.MarkClean();
    FollowHistory();
}

void Tournament::SaveAsOwn(const std::string& fileName, Progress* progress) {
    if (own_ && own_->Path() == fileName) {
        return;
    }
    // From an own file the season is copied whole. From a table it is read out of the histories in
    // the order choices_ settles, with the present time passed along.
    Season season = own_ ? *season_
                         : ReadTableGames(store_.Teams.data(), store_.TeamCount, choices_,
                                          static_cast<std::int64_t>(std::time(nullptr)), RunPiecesOnThreads)
                               .season;
    // What was chosen in the session goes into the file with the games.
    season.SetChoices(seasonChoices_);
    // Every sum is checked before the file is written.
    std::vector<kom> records;
    // Needed only for a table, whose records are rewritten from the season below. With an own file
    // the table already shows this season.
    if (!own_) {
        records = DeriveSeasonRecords(season);
    }
    // Up to here only locals have changed, so a file that cannot be created, or a cancelled
    // progress, leaves the tournament as it was.
    std::unique_ptr<TournamentFile> file =
        TournamentFile::Create(fileName, season, ProgressStage(progress, 0, Progress::Scale), RunPiecesOnThreads,
                               StartOnKeptThread);
    if (!own_) {
        WriteSeasonTable(season, std::move(records), store_, sg_);
        IndexTeams();
    }
    own_ = std::move(file);
    DropSeason();
    season_ = std::move(season);
    SetFile(fileName, FileKind::Own);
    // These settled how the histories were to be read; the season now holds the games themselves.
    choices_ = {};
    // Commands pushed while there was no own file carry no SeasonCommand, so undoing one now would
    // change the table and not the file.
    history_.Clear();
    FollowHistory();
    // The teams are the ones there were: the windows show them again and keep what was typed.
    Notify(TournamentChange::TeamsRestored);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

// Returns a command that is already done but not yet in the history; the caller has to push it.
// Without rewriteSG the grid sg_ is left alone and only the store and the index are rebuilt.
std::unique_ptr<TournamentCommand> Tournament::ReplaceTeams(const std::vector<std::string>& names, bool rewriteSG,
                                                            std::string text,
                              const ProgressStage& stage) {
    // Before anything is set aside, so that no slot beyond the store is touched.
    CheckCapacity(names.size());
    auto command =
        std::make_unique<TeamsCommand>(store_, names_, rewriteSG ? &sg_ : nullptr, std::move(text));
    // Room in the history is made before the teams change, so that the later push does not have to
    // find it.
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
        // Returns the records and cells set aside, after which the caller sees the teams as they
        // were before the call.
        command->PutBack();
        throw;
    }
    return command;
}

void Tournament::ApplyTeamList(const std::vector<std::string>& names, Progress* progress) {
    RefuseReadOnly();
    std::unique_ptr<TournamentCommand> command =
        ReplaceTeams(names, true, Win1251("список команд"), ProgressStage(progress, 0, Progress::Scale));
    SeasonEdit edit;
    // A schedule of the teams replaced means nothing for the new ones.
    ForgetSchedule(edit);
    if (own_) {
        // The own file starts again from the confirmed names, as the table does.
        for (const auto& [id, game] : season_->Games()) {
            (void)id;
            edit.removeGames.push_back(game);
        }
        edit.removeTeams = season_->Teams();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Ids and numbers start again at 1: the first two names get ids 1 and 2 and the
            // numbers "1" and "2". The same edit may therefore remove one team with id 1 and add
            // another.
            edit.addTeams.push_back({static_cast<std::int64_t>(i) + 1, IntToStr(static_cast<int>(i) + 1), names[i]});
        }
        // Commit expects the edit to be in season_ already, since it applies the inverse when the
        // file cannot be written.
        season_->Apply(edit);
    }
    Commit(WithSchedule(std::move(command), edit), edit);
    EnableGameEntry();
    FollowHistory();
    if (edit.schedule) {
        Notify(TournamentChange::SeasonChanged);
    }
    Notify(TournamentChange::TeamListApplied);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

std::vector<std::string> Tournament::OpenTeamList(const std::string& fileName, Progress* progress) {
    std::vector<std::string> names;
    ReadChosenFile([&] { names = ReadTeamListFile(fileName, ProgressStage(progress, 0, Progress::Scale)); },
                   [this] { EnableGameEntry(); });
    SeasonEdit forget;
    ForgetSchedule(forget);
    // Pushed directly and not through Commit: the own file now being left must not receive this
    // change. It is let go just below.
    history_.Push(WithSchedule(ReplaceTeams(names, false, Win1251("открытие списка команд"), {}), forget));
    CloseOwn();
    choices_ = {};
    SetFile(fileName, FileKind::TeamList);
    FollowHistory();
    if (forget.schedule) {
        Notify(TournamentChange::SeasonChanged);
    }
    Notify(TournamentChange::TeamListOpened);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
    return names;
}

void Tournament::SaveTeamList(const std::vector<std::string>& names) {
    if (TeamListSaveNeedsName()) {
        throw std::logic_error("a team list must not be saved over a table");
    }
    // Neither the history nor the modified mark is touched: a list of names says nothing about the
    // saved state of the table.
    WriteTeamListFile(fileName_, names, writer_);
}

void Tournament::SaveTeamListAs(const std::string& fileName, const std::vector<std::string>& names) {
    SetFile(fileName, FileKind::TeamList);
    WriteTeamListFile(fileName_, names, writer_);
}

GameOutcome Tournament::RecordGame(const GameInput& input) {
    RefuseReadOnly();
    // Everything that can fail comes before the game changes anything.
    auto command = std::make_unique<GameCommand>(store_, sg_, label6_, GameText(input));
    // With the room made now, a recorded game is not left without its undo step.
    history_.Reserve();
    GameOutcome outcome = ::korvalen::RecordGame(store_, sg_, names_, input);
    std::optional<std::string> formerLabel6;
    if (outcome.label6) {
        // formerLabel6 stays empty when the game leaves the label alone, which differs from a
        // former text that was empty.
        formerLabel6 = std::exchange(label6_, *outcome.label6);
    }
    SeasonEdit edit;
    if (own_) {
        // A position in store_ is the same position in season_->Teams(), so the recorded rows lead
        // straight to the ids. `replaced` is read here because Done below moves it away.
        const SeasonGame game{season_->NextGameId(),
                              season_->Teams()[outcome.replaced.winner].id,
                              season_->Teams()[outcome.replaced.loser].id,
                              input.score,
                              FieldOfText(input.field),
                              static_cast<std::int64_t>(std::time(nullptr))};
        edit.addGames.push_back(game);
        season_->Apply(edit);
    }
    command->Done(std::move(outcome.replaced), std::move(formerLabel6));
    Commit(std::move(command), edit);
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
    // Taken before the step, since afterwards NextUndo names an earlier command. The cast holds
    // because both places that push here give a TournamentCommand.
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

// Tells first what the command itself reports as changed, then the step, so that windows have the
// right label, teams and schedule when they hear of the undo or redo.
void Tournament::NotifyStep(const TournamentCommand& command, TournamentChange step) {
    const CommandShows shows = command.Shows();
    if (shows.label6) {
        Notify(TournamentChange::Label6Changed);
    }
    if (shows.teamNames) {
        Notify(TournamentChange::TeamsRestored);
    }
    if (shows.schedule) {
        Notify(TournamentChange::SeasonChanged);
    }
    FollowHistory();
    Notify(step);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

void Tournament::ShowStandings(Progress* progress) {
    const ProgressStage stage(progress, 0, Progress::Scale);
    // This rule is shown from the store alone; the others also need the single games, which
    // Results() has to read.
    if (Rule() == RankingRule::PointsDifferenceGoals) {
        ::korvalen::ShowStandings(store_, sg2_, stage);
        return;
    }
    const std::vector<Result>& results = Results();
    std::vector<TeamLine> lines = CountLines(store_.TeamCount, results);
    // The points and goals SG2 shows, so that the order agrees with them.
    TakeStoredSums(lines, store_);
    ::korvalen::ShowStandings(store_, sg2_, Rank(lines, results, Rule()).order, stage);
}

// The reference holds until GamesChanged drops the reading, so a caller that needs the results
// longer copies them.
const std::vector<Result>& Tournament::Results() const {
    if (!results_) {
        // A table file's games straight from the histories: the same games as Games() (a test
        // holds them equal) at a small part of its cost, since the standings follow every game.
        results_ = GamesExact() ? ResultsOf(Games().games) : ResultsFromHistories(store_);
    }
    return *results_;
}

void Tournament::SetRule(RankingRule rule) {
    const int number = static_cast<int>(rule);
    if (number == seasonChoices_.rule) {
        return;
    }
    if (number < 0 || number >= SeasonRuleCount) {
        throw std::invalid_argument("no ranking rule has this number");
    }
    RefuseReadOnly();
    SeasonEdit edit;
    // The edit holds the value before and the value after, so that its inverse can be formed.
    edit.rule = {{seasonChoices_.rule, number}};
    // The file comes first: if it cannot be written, this throws and the former rule stays in
    // force. No command is pushed, so Undo does not bring a former rule back.
    WriteChoice(edit);
    seasonChoices_.rule = number;
    Notify(TournamentChange::SeasonChanged);
}

void Tournament::FillStandingsTable(StringGrid& grid) const {
    const std::vector<Result>& results = Results();
    std::vector<TeamLine> lines = CountLines(store_.TeamCount, results);
    const bool exact = GamesExact();
    // Games read from histories serve the ranking, while points and goals come from the store, as
    // in ShowStandings. With an exact season the counted games stand by themselves.
    if (!exact) {
        TakeStoredSums(lines, store_);
    }
    const std::vector<std::string_view> names = TeamNameViews();
    WriteStandings(grid, lines, Rank(lines, results, Rule()), names, !exact);
}

// A schedule's own rounds come before the session's choice. With a single-round schedule,
// SetDoubleRound(true) stores the choice, but this still answers false until the schedule is gone.
bool Tournament::DoubleRound() const {
    return HasSchedule() ? seasonChoices_.schedule->doubleRound : seasonChoices_.doubleRound;
}

void Tournament::SetDoubleRound(bool doubleRound) {
    if (doubleRound == seasonChoices_.doubleRound) {
        return;
    }
    RefuseReadOnly();
    SeasonEdit edit;
    edit.doubleRound = {{seasonChoices_.doubleRound, doubleRound}};
    WriteChoice(edit);
    seasonChoices_.doubleRound = doubleRound;
    Notify(TournamentChange::SeasonChanged);
}

void Tournament::MakeSchedule(bool doubleRound) {
    RefuseReadOnly();
    // Refused before anything changes.
    Fixtures(Fixtures::Kind::Schedule, store_.TeamCount, doubleRound);
    const SeasonSchedule schedule{store_.TeamCount, doubleRound};
    // Asking again for the schedule in force adds no step to the history.
    if (seasonChoices_.schedule == schedule) {
        return;
    }
    SeasonEdit edit;
    edit.schedule = {{seasonChoices_.schedule, schedule}};
    auto command = std::make_unique<ScheduleCommand>(
        seasonChoices_.schedule, schedule, nullptr,
        Win1251(doubleRound ? "расписание в два круга" : "расписание в один круг"));
    history_.Reserve();
    if (own_) {
        season_->Apply(edit);
    }
    // Do puts the schedule into seasonChoices_; if the file then refuses the edit, Commit takes it
    // out again with Undo. No game changes, so the readings of the games are kept.
    command->Do();
    Commit(std::move(command), edit);
    FollowHistory();
    Notify(TournamentChange::SeasonChanged);
    Notify(TournamentChange::HistoryChanged);
}

GamesToPlay Tournament::GamesStillToPlay() const {
    GamesToPlay games;
    const std::optional<SeasonSchedule>& schedule = seasonChoices_.schedule;
    // A schedule keeps the team count it was made for. Without one the pairs come from the present
    // teams, limited to MaxFixtureTeams.
    games.fixtures = schedule ? Fixtures(Fixtures::Kind::Schedule, schedule->teams, schedule->doubleRound)
                              : Fixtures(Fixtures::Kind::Pairs, std::min(store_.TeamCount, MaxFixtureTeams),
                                         seasonChoices_.doubleRound);
    games.results = Results();
    games.played = PlayedFixtures(games.fixtures, games.results);
    // Names and results are copied, so the answer stays usable after the tournament changes.
    games.names = TeamNames();
    games.readFromHistories = !GamesExact();
    return games;
}

// Changes the session only and writes nothing: it serves choices that were just read from a file
// or are being reset.
void Tournament::SetSeasonChoices(const SeasonChoices& choices) {
    if (choices == seasonChoices_) {
        return;
    }
    seasonChoices_ = choices;
    Notify(TournamentChange::SeasonChanged);
}

// Checks, then writes, then changes season_, so a failure at either of the first two steps leaves
// the memory as it was. Without an own file the choice lives in seasonChoices_ until SaveAsOwn
// stores it.
void Tournament::WriteChoice(const SeasonEdit& edit) {
    if (own_) {
        season_->Validate(edit);
        own_->Apply(edit);
        season_->Apply(edit);
    }
}

// Only notes the loss in the edit, and only when there is a schedule. WithSchedule carries it out
// in the session, and Commit in the own file.
void Tournament::ForgetSchedule(SeasonEdit& edit) const {
    if (HasSchedule()) {
        edit.schedule = {{seasonChoices_.schedule, std::nullopt}};
    }
}

std::unique_ptr<TournamentCommand> Tournament::WithSchedule(std::unique_ptr<TournamentCommand> command,
                                                            const SeasonEdit& edit) {
    if (!edit.schedule) {
        return command;
    }
    // The command given has already been done. Wrapping it makes the change of teams and the loss
    // of the schedule one step, so a single Undo brings both back.
    auto both = std::make_unique<ScheduleCommand>(seasonChoices_.schedule, edit.schedule->after, std::move(command),
                                                  std::string());
    both->Do();
    return both;
}

const TournamentGames& Tournament::Games() const {
    if (!games_) {
        TournamentGames games;
        TableReading reading;
        const Season* season = season_ ? &*season_ : nullptr;
        if (!season) {
            // `season` points into `reading` from here on, which is why `reading` is declared
            // outside this block.
            reading = ReadTable();
            season = &reading.season;
        }
        games.games.reserve(season->Games().size());
        for (const auto& entry : season->Games()) {
            games.games.push_back(season->ToGame(entry.second));
        }
        // True only for an own file; games worked out from a table's histories are a reading of
        // them.
        games.exact = season_.has_value();
        games.ambiguities = std::move(reading.ambiguities);
        games_ = std::move(games);
    }
    return *games_;
}

TableReading Tournament::ReadTable() const {
    if (season_) {
        // Copies the whole season, which is why Games() looks at season_ directly and comes here
        // only for a table.
        return {*season_, {}};
    }
    return ReadTableGames(store_.Teams.data(), store_.TeamCount, choices_, 0, RunPiecesOnThreads);
}

void Tournament::SetReadingChoices(ReadingChoices choices) {
    // Checked now: a choice the histories cannot stand in one order is refused here.
    ReadTableGames(store_.Teams.data(), store_.TeamCount, choices, 0, RunPiecesOnThreads);
    choices_ = std::move(choices);
    GamesChanged();
}

// Gives the live season of an own file, or else a reading of the table placed in the caller's
// `reading`, which must live as long as the reference is used. Changes to that reading are thrown
// away afterwards; what lasts is what EditGames or EditTeams writes into the store.
Season& Tournament::SeasonToEdit(Season& reading) {
    if (season_) {
        return *season_;
    }
    reading = ReadTable().season;
    // The table's reading knows nothing of the session's choices, which a team change may forget.
    reading.SetChoices(seasonChoices_);
    return reading;
}

// The command must already be done and, with an own file, season_ must already hold the edit. If
// the write fails, both are taken back before the error goes on, so memory and file agree again.
// For a table the edit is not used.
void Tournament::Commit(std::unique_ptr<TournamentCommand> command, const SeasonEdit& edit) {
    if (own_) {
        try {
            own_->Apply(edit);
        } catch (...) {
            command->Undo();
            season_->Apply(edit.Inverse());
            throw;
        }
        // The wrapper ties the edit to the command, so that undoing or redoing the step reaches
        // the season and the file as well as the table.
        command = std::make_unique<SeasonCommand>(own_, season_, edit, std::move(command));
    }
    history_.Push(std::move(command));
}

void Tournament::EditGames(Season& season, const SeasonEdit& edit, std::string text) {
    // An edit the season does not accept is refused before anything has changed.
    season.Validate(edit);
    history_.Reserve();
    season.Apply(edit);
    std::vector<int> positions;
    // Rows of the former and the new teams both need rewriting. Correcting a game of A and B into
    // one of A and C gathers A, B, A, C, so a position may come twice.
    for (const auto* games : {&edit.removeGames, &edit.addGames}) {
        for (const SeasonGame& game : *games) {
            positions.push_back(season.PositionOf(game.winner));
            positions.push_back(season.PositionOf(game.loser));
        }
    }
    std::unique_ptr<TournamentCommand> command;
    try {
        command = std::make_unique<RowsCommand>(store_, sg_, RewriteSeasonRows(season, store_, sg_, positions),
                                                std::move(text));
    } catch (...) {
        // The rows could not be rewritten, so the season gives the edit up too and goes on
        // matching the table.
        season.Apply(edit.Inverse());
        throw;
    }
    Commit(std::move(command), edit);
}

void Tournament::EditTeams(Season& season, const SeasonEdit& edit, std::string text) {
    season.Validate(edit);
    // Worked out on a copy, so that too many teams or a sum that fails leaves `season` itself
    // untouched.
    Season after = season;
    after.Apply(edit);
    CheckCapacity(after.Teams().size());
    auto command = std::make_unique<TeamsCommand>(store_, names_, &sg_, std::move(text));
    history_.Reserve();
    // The larger count covers the slots in use before and after: a withdrawal from 5 teams to 4
    // sets aside 5, and so does an addition from 4 to 5.
    command->SetAside(static_cast<std::size_t>(std::max(store_.TeamCount, after.TeamCount())));
    try {
        WriteSeasonTable(after, store_, sg_);
        IndexTeams();
    } catch (...) {
        command->PutBack();
        throw;
    }
    // The season has to hold the edit before Commit is called. References the caller took from the
    // former season must not be used once this method returns.
    Season before = std::exchange(season, std::move(after));
    try {
        Commit(WithSchedule(std::move(command), edit), edit);
    } catch (...) {
        // Commit took the command back; the season the file kept is the one before.
        if (own_) {
            *season_ = std::move(before);
        }
        throw;
    }
}

// GameRecorded also stands for corrected and removed games and for changed teams, so a listener
// cannot take it to mean that a game was added.
void Tournament::NotifyEdited(bool teams) {
    if (teams) {
        Notify(TournamentChange::TeamsRestored);
    }
    FollowHistory();
    Notify(TournamentChange::GameRecorded);
    Notify(TournamentChange::HistoryChanged);
    GamesChanged();
}

void Tournament::CorrectGame(std::int64_t id, const GameInput& input) {
    RefuseReadOnly();
    Season reading;
    Season& season = SeasonToEdit(reading);
    // The id has to come from the present reading. For a table, GameAt and this method read the
    // same histories with the same choices_, which lets an id found by one serve the other.
    const SeasonGame* old = season.FindGame(id);
    if (!old) {
        throw AppError(Win1251("Этой игры в турнире нет"));
    }
    const int w = TeamNamed(names_, input.winner);
    const int l = TeamNamed(names_, input.loser);
    // The numbers are not used: the calls are here so that a score that cannot be converted is
    // refused before the edit begins.
    StrToInt(ScoreFirstText(input.score));
    StrToInt(ScoreSecondText(input.score));
    // A copy of the old game, so its id and time stay and only teams, score and field change. The
    // edit then removes and adds a game with the same id.
    SeasonGame changed = *old;
    changed.winner = season.Teams()[w].id;
    changed.loser = season.Teams()[l].id;
    changed.score = input.score;
    changed.field = FieldOfText(input.field);
    SeasonEdit edit;
    edit.removeGames.push_back(*old);
    edit.addGames.push_back(changed);
    EditGames(season, edit, Win1251("исправление: ") + GameText(input));
    NotifyEdited(false);
}

void Tournament::RemoveGame(std::int64_t id) {
    RefuseReadOnly();
    Season reading;
    Season& season = SeasonToEdit(reading);
    const SeasonGame* old = season.FindGame(id);
    if (!old) {
        throw AppError(Win1251("Этой игры в турнире нет"));
    }
    SeasonEdit edit;
    edit.removeGames.push_back(*old);
    // The text is made before EditGames runs, while `old` still points to a game in the season.
    EditGames(season, edit, Win1251("удаление игры ") + ShownGame(season, *old));
    NotifyEdited(false);
}

void Tournament::AddTeam(const std::string& name) {
    RefuseReadOnly();
    CheckTeamName(name);
    // Checked before the histories are read, so that a full table is refused without that work.
    CheckCapacity(static_cast<std::size_t>(store_.TeamCount) + 1);
    Season reading;
    Season& season = SeasonToEdit(reading);
    SeasonEdit edit;
    // With 4 teams the new one gets the number "5"; its id is taken from NextTeamId and need not
    // match.
    edit.addTeams.push_back({season.NextTeamId(), IntToStr(season.TeamCount() + 1), name});
    EditTeams(season, edit, Win1251("новая команда ") + name);
    NotifyEdited(true);
}

void Tournament::RenameTeam(int position, const std::string& name) {
    RefuseReadOnly();
    CheckTeamName(name);
    Season reading;
    Season& season = SeasonToEdit(reading);
    // A position out of range throws here, a negative one too, since the cast makes it a very
    // large number.
    const SeasonTeam& team = season.Teams().at(static_cast<std::size_t>(position));
    SeasonEdit edit;
    edit.renames.push_back({team.id, team.name, name});
    EditTeams(season, edit, Win1251("переименование ") + team.name + Win1251(" в ") + name);
    NotifyEdited(true);
}

void Tournament::WithdrawTeam(int position) {
    RefuseReadOnly();
    Season reading;
    Season& season = SeasonToEdit(reading);
    const SeasonTeam team = season.Teams().at(static_cast<std::size_t>(position));
    SeasonEdit edit;
    // The team's games leave with it, so its opponents lose those results as well.
    for (const SeasonGame* game : season.GamesOf(position)) {
        edit.removeGames.push_back(*game);
    }
    edit.removeTeams.push_back(team);
    // The schedule counts teams by their places, which the teams after this one leave.
    ForgetSchedule(edit);
    EditTeams(season, edit, Win1251("снятие команды ") + team.name);
    if (edit.schedule) {
        Notify(TournamentChange::SeasonChanged);
    }
    NotifyEdited(true);
}

// Finds the newest game shown in a cell of the cross table. Opponents start at column 2 and teams
// at row 1: column 4 in row 1 asks for team 0 against opponent 2.
std::optional<std::int64_t> Tournament::GameAt(int col, int row) const {
    const int team = row - 1;
    const int opponent = col - 2;
    const int n = store_.TeamCount;
    if (team < 0 || team >= n || opponent < 0 || opponent >= n) {
        return std::nullopt;
    }
    if (season_) {
        // The team's own games, newest first: the cost of its games, not of the season's.
        const std::int64_t teamId = season_->Teams()[team].id;
        const std::int64_t opponentId = season_->Teams()[opponent].id;
        const std::vector<const SeasonGame*>& played = season_->GamesOf(team);
        for (auto it = played.rbegin(); it != played.rend(); ++it) {
            const SeasonGame& game = **it;
            // A game won Away appears only in the loser's row, one won at Home only in the
            // winner's, and one with any other field in both.
            if ((game.winner == teamId && game.loser == opponentId && game.field != Field::Away) ||
                (game.loser == teamId && game.winner == opponentId && game.field != Field::Home)) {
                return game.id;
            }
        }
        return std::nullopt;
    }
    const std::vector<Game>& games = Games().games;
    // Walked from the end, so of several games between the two the latest is found, as in the
    // branch above.
    for (auto it = games.rbegin(); it != games.rend(); ++it) {
        const bool inWinnersRow = it->winner == team && it->loser == opponent && it->field != Field::Away;
        const bool inLosersRow = it->loser == team && it->winner == opponent && it->field != Field::Home;
        if (inWinnersRow || inLosersRow) {
            return it->id;
        }
    }
    return std::nullopt;
}

// Gives the game in the form CorrectGame accepts, with names in place of ids or positions; nullopt
// when no game has this id.
std::optional<GameInput> Tournament::InputOfGame(std::int64_t id) const {
    if (season_) {
        const SeasonGame* game = season_->FindGame(id);
        if (!game) {
            return std::nullopt;
        }
        return GameInput{season_->Teams()[season_->PositionOf(game->winner)].name,
                         season_->Teams()[season_->PositionOf(game->loser)].name, TextOfField(game->field),
                         game->score};
    }
    for (const Game& game : Games().games) {
        if (game.id == id) {
            return GameInput{store_.Teams[game.winner].nazv, store_.Teams[game.loser].nazv,
                             TextOfField(game.field), game.score};
        }
    }
    return std::nullopt;
}

int Tournament::GamesOfTeam(int position) const {
    if (season_) {
        return static_cast<int>(season_->GamesOf(position).size());
    }
    // For a table the histories are read again at each call, since the kept reading in games_ has
    // no list of games by team.
    const TableReading reading = ReadTable();
    return static_cast<int>(reading.season.GamesOf(position).size());
}

void Tournament::GamesChanged() {
    // Both readings go before anyone is told, so a listener that asks for games or results gets
    // new ones. References handed out earlier by Games() and Results() end here.
    games_.reset();
    results_.reset();
    Notify(TournamentChange::GamesChanged);
}

int Tournament::Subscribe(Listener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    // The number grows with each listener and is not given out again, so an old token cannot
    // remove somebody else's listener.
    return nextToken_++;
}

void Tournament::Unsubscribe(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void Tournament::Notify(TournamentChange change) {
    // A listener may unsubscribe while it is told.
    const auto listeners = listeners_;
    // The copy is walked, so a listener removed during the round is still told of this change, and
    // one added during it is not.
    for (const auto& entry : listeners) {
        entry.second(change);
    }
}

void Tournament::SetFile(const std::string& fileName, FileKind kind) {
    // Setting the same name and kind again is no change, so callers may set the file freely
    // without listeners redrawing for nothing.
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

// Has to follow every rewrite of the teams in store_; with an old index, TeamNamed would give the
// position of another team. Open takes its index for a table from OpenTable instead.
void Tournament::IndexTeams() {
    names_ = NameIndex(store_.Teams.data(), store_.TeamCount);
}

void Tournament::FollowHistory() {
    // The own file holds every command the moment it is done.
    SetModified(kind_ != FileKind::Own && !history_.IsClean());
}

// Works one way: no method here turns the entry off again, so listeners hear of it once.
void Tournament::EnableGameEntry() {
    if (entryEnabled_) {
        return;
    }
    entryEnabled_ = true;
    Notify(TournamentChange::EntryEnabled);
}

} // namespace korvalen
