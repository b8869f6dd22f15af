#pragma once
// The open tournament as one document: the store, the cross table SG, the final table SG2, the file
// it belongs to and whether it changed since it was last opened or saved.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/CommandHistory.h"
#include "files/FileIo.h"
#include "gamefile/Season.h"
#include "gamefile/TableReading.h"
#include "gamefile/TournamentFile.h"
#include "model/Game.h"
#include "grid/StringGrid.h"
#include "model/Progress.h"
#include "model/TeamStore.h"
#include "season/Fixtures.h"
#include "season/Ranking.h"
#include "season/Results.h"
#include "tables/NameIndex.h"
#include "tables/OpenTable.h"
#include "tables/RecordGame.h"

namespace korvalen {

/// Which kind of file the current name is, so that a Save never writes one kind over the other.
enum class FileKind { None, Table, TeamList, Own };

/// What a command changed, for the windows that show the tournament.
enum class TournamentChange {
    NewTable,        // Table > New: the team choices and the team list are emptied
    TableOpened,     // Table > Open: the team choices and the team list show the table's names
    TeamListApplied, // OK: the team choices gain the confirmed names
    TeamListOpened,  // the team list's Open: the team list gains the names it read
    GameRecorded,    // a game: cells of SG, perhaps Label6
    Label6Changed,   // the caption of Label6
    FileChanged,     // the current file name or its kind
    ModifiedChanged, // IsModified() turned
    EntryEnabled,    // the game entry panel became usable
    Undone,          // an undo put back the store, SG and perhaps Label6 as they were before a command
    Redone,          // a redo did a command again
    TeamsRestored,   // an undo or redo of OK, or Save as the own file: the team choices show the
                     // store's names
    HistoryChanged,  // what Undo and Redo offer changed
    GamesChanged,    // Games() may give other games (after any change of the teams or their results)
    SeasonChanged,   // the ranking rule, the round robin or the schedule was chosen
};

/// Whether after `change` what is counted from the games (the standings table, the games still to
/// play) may read otherwise: the teams, their results or the season's choices changed.
bool ChangesWhatGamesTell(TournamentChange change);

/// The games of the open tournament in entry order, the teams as table positions.
struct TournamentGames {
    std::vector<Game> games;
    /// True when the games are held as they were entered (the own file); false when they are read
    /// from a table file's histories by the rule of TableReading.h.
    bool exact = false;
    /// Where the histories and points admit another reading than `games` (empty when exact).
    std::vector<ReadingAmbiguity> ambiguities;
};

/// The games still to play as the schedule window shows them: the fixtures (the schedule when one
/// was made, else every pair of the round robin), the games as results and which fixtures they
/// played, and the team names by position.
struct GamesToPlay {
    Fixtures fixtures;
    std::vector<Result> results;
    PlayedFixtures played;
    std::vector<std::string> names;
    /// The games are read from a table file's histories, not known exactly.
    bool readFromHistories = true;
};

class TournamentCommand;

/// The document behind both windows. Every command is all or nothing: when it throws, the store,
/// the grids, the file and the modification state are as they were before it (except where a
/// command's description says what it keeps, such as Save as keeping the chosen name).
/// A game, OK, the list's Open, a correction, a team change and a schedule made can be undone and
/// redone; the ranking rule and the rounds are choices, not commands. Open and New start a new history.
/// The long commands take a Progress, and when it stops them they throw Cancelled with nothing
/// changed at all, the game entry included.
class Tournament {
public:
    using Listener = std::function<void(TournamentChange)>;

    /// Every save of the tournament puts its bytes into the file through `writer`.
    explicit Tournament(const FileWriter& writer = SystemFileWriter());
    Tournament(const Tournament&) = delete;
    Tournament& operator=(const Tournament&) = delete;
    ~Tournament();

    const TeamStore& Store() const { return store_; }
    /// The grids are handed out for their views, which set their measure and observe them.
    StringGrid& SG() { return sg_; }
    const StringGrid& SG() const { return sg_; }
    StringGrid& SG2() { return sg2_; }
    const StringGrid& SG2() const { return sg2_; }
    /// The caption of Label6: the winner's history after the last game on a neutral field.
    const std::string& Label6() const { return label6_; }

    /// The current file, spelled as the file system stores it; empty before any was chosen.
    const std::string& FileName() const { return fileName_; }
    FileKind Kind() const { return kind_; }
    /// The tournament differs from what the last successful Open, Save or Save as (or New) left:
    /// undoing back to that point makes it unmodified again.
    bool IsModified() const { return modified_; }
    /// Whether the game entry panel may be used: from the first New, Open, OK or list Open on.
    bool GameEntryEnabled() const { return entryEnabled_; }

    /// The tournament is Korvalen's own file: every command is in the file before it returns, so
    /// nothing is ever unsaved.
    bool IsOwnFile() const { return kind_ == FileKind::Own; }
    /// The own file was opened read-only: every command that would change it is refused.
    bool IsReadOnly() const { return own_ && own_->ReadOnly(); }
    /// Throws the user's message when IsReadOnly(): a window asks it before a question that leads
    /// to a change.
    void RefuseReadOnly() const;
    /// Folds the own file's write-ahead log into the file itself (TournamentFile::FoldLog), so that
    /// the file copied alone while the program runs holds every game; a window calls it a moment
    /// after changes. Nothing for a table file or a file opened read-only. Never throws: what is not
    /// folded now stays safe in the log.
    void FoldOwnLog();

    /// Table > Save must ask for a name first: the current name is a team list, which a table
    /// written there would destroy.
    bool SaveNeedsName() const { return kind_ == FileKind::TeamList; }
    /// There is a table file to save to without asking (a closing question saves there).
    bool HasTableFile() const { return kind_ == FileKind::Table && !fileName_.empty(); }
    /// The team list's Save must ask for a name first: the current name is a table file.
    bool TeamListSaveNeedsName() const { return kind_ == FileKind::Table || kind_ == FileKind::Own; }
    /// The names the team choices and the team list show: the teams in store order.
    std::vector<std::string> TeamNames() const;
    /// The same names as views, valid until the store's teams change: what the windows show need
    /// not copy them first.
    std::vector<std::string_view> TeamNameViews() const;

    /// Table > New once its dialog gave `fileName`: both grids in the empty layout, the team
    /// choices and the team list emptied; the store keeps its teams. Starts unmodified.
    void New(const std::string& fileName);
    /// Table > Open once its dialog gave `fileName`. The game entry is enabled first, even when
    /// reading then fails; the rest happens only for a file read whole: the store replaced, SG
    /// rebuilt and fitted, the file name set, unmodified.
    /// A file of either format, told apart by its content: an own file opens read-only when
    /// `readOnly` (FileInUseError and ReadOnlyFileError say when that is the only way).
    void Open(const std::string& fileName, Progress* progress = nullptr, bool readOnly = false);
    /// A recovery copy accepted at start: its table (the bytes of a table file) replaces the teams
    /// as Open does, `fileName` of `kind` becomes the current file, and the tournament counts as
    /// modified, since nothing of it is saved there. All or nothing, as Open.
    void Restore(std::string_view tableBytes, const std::string& fileName, FileKind kind);
    /// Table > Save to the current name (IoError 105 when there is none). Must not be called
    /// while SaveNeedsName(). Unmodified on success. The own file has nothing to save.
    void Save();
    /// Save as with the name already chosen: the name becomes the current table file even when
    /// the write then fails; unmodified on success.
    void SaveAs(const std::string& fileName);
    /// Save as Korvalen's own file `fileName`, which then is the tournament's file: the own file's
    /// games, or the table's as ReadTable() reads them. The tables show the games as the file
    /// holds them. The undo history starts again. `progress` hears of the games written; Cancelled
    /// from it changes nothing, on disk or here.
    void SaveAsOwn(const std::string& fileName, Progress* progress = nullptr);

    /// The table's games by the rule and the choices made (SetReadingChoices), with the places it
    /// cannot tell; for the own file, its games and no ambiguity.
    TableReading ReadTable() const;
    /// How the places the table cannot tell are to be read, from now on until another table is
    /// opened: Games(), SaveAsOwn and the corrections in a table file go by them.
    void SetReadingChoices(ReadingChoices choices);
    const ReadingChoices& Choices() const { return choices_; }

    /// The game `id` (of Games()) as the game entry's texts give it now: the cross table, goals,
    /// points and histories read as if it had been recorded so. Refuses what recording refuses
    /// (a team not in the table, a score whose numbers cannot be read) with recording's message.
    void CorrectGame(std::int64_t id, const GameInput& input);
    /// The game `id` is taken away: the tables read as if it had never been recorded.
    void RemoveGame(std::int64_t id);
    /// A team joins at the end of the table with no games; every result is kept. Refuses what OK
    /// refuses ("|", "\", "!", control characters; more than 6001 teams).
    void AddTeam(const std::string& name);
    /// The team at `position` is named `name` in the table and in every history.
    void RenameTeam(int position, const std::string& name);
    /// The team at `position` leaves the table and its games are annulled; the others keep theirs.
    void WithdrawTeam(int position);
    /// The game SG's cell (col, row) shows: the last game shown in that team row under that
    /// opponent's column; nullopt for any other cell.
    std::optional<std::int64_t> GameAt(int col, int row) const;
    /// The game entry's texts that record game `id` (of Games()) as it is; nullopt when there is none.
    std::optional<GameInput> InputOfGame(std::int64_t id) const;
    /// The number of games of the team at `position`, for the question before WithdrawTeam.
    int GamesOfTeam(int position) const;

    /// OK in the team list window: new team records from `names`, SG sized and written, the game
    /// entry enabled. Refuses names that would corrupt a table, and more than MaxTeams.
    void ApplyTeamList(const std::vector<std::string>& names, Progress* progress = nullptr);
    /// The team list's Open once its dialog gave `fileName`: the game entry is enabled first; a
    /// file read whole replaces the teams (numbered from 0) and becomes the current team list file.
    /// Returns the names read.
    std::vector<std::string> OpenTeamList(const std::string& fileName, Progress* progress = nullptr);
    /// The team list's Save of `names` to the current name (IoError 105 when there is none). Must
    /// not be called while TeamListSaveNeedsName().
    void SaveTeamList(const std::vector<std::string>& names);
    /// The team list's Save with a name chosen: it becomes the current team list file even when the
    /// write then fails.
    void SaveTeamListAs(const std::string& fileName, const std::vector<std::string>& names);

    /// The games, as exact as the file allows; computed once per change (GamesChanged) and valid
    /// until the next.
    const TournamentGames& Games() const;

    /// Records a game from the game entry panel's texts.
    GameOutcome RecordGame(const GameInput& input);
    /// The standings into SG2, ranked by Rule(); changes neither the store nor the modification
    /// state.
    void ShowStandings(Progress* progress = nullptr);

    /// Games() as the standings count them, in the same order; computed once per change.
    const std::vector<Result>& Results() const;
    /// The games are known exactly (not read from a table file's histories).
    bool GamesExact() const { return season_.has_value(); }
    /// The rule SG2 and the standings table rank by; the default until another is chosen.
    RankingRule Rule() const { return static_cast<RankingRule>(seasonChoices_.rule); }
    /// Chooses the rule for this tournament. The own file keeps it (written before the call
    /// returns, refused when read-only); a table file keeps none, so it lasts for the session (New
    /// and Open of a table go back to the default, Save as the own file writes it). Not a command
    /// of the history: choosing the former rule again gives back what was shown, and nothing is
    /// lost. SG2 follows at the next ShowStandings.
    void SetRule(RankingRule rule);
    /// Writes the standings table (place, team, games, wins, losses, goals, difference, points, the
    /// last five) by Rule() into `grid`. Throws ConvertError as the standings do for a table whose
    /// points or goals are not numbers.
    void FillStandingsTable(StringGrid& grid) const;

    /// The games still to play are those of a double round robin (each pair once at each ground):
    /// the schedule's rounds when one was made, else the choice of SetDoubleRound.
    bool DoubleRound() const;
    /// Chooses the rounds of the games still to play while there is no schedule; kept, refused
    /// and not undoable as SetRule.
    void SetDoubleRound(bool doubleRound);
    /// A round-robin schedule was made for the tournament (by MakeSchedule, for the teams there
    /// were then: teams added later are not in it; renamed ones keep their place in it).
    bool HasSchedule() const { return seasonChoices_.schedule.has_value(); }
    /// Makes the schedule of the teams there are, single or double, replacing any: a command of
    /// the history, since it may replace a schedule worth keeping (undo gives the former one back).
    /// The own file keeps it; a table file keeps none, so it does not make the table modified. OK,
    /// the list's Open and withdrawing a team forget the schedule as part of their command. Throws
    /// AppError naming the limit above MaxFixtureTeams; refused when read-only.
    void MakeSchedule(bool doubleRound);
    GamesToPlay GamesStillToPlay() const;

    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    /// What Undo would take back and Redo would do again, such as "игра A — B 3:1" (Windows-1251);
    /// empty when there is nothing.
    const std::string& UndoText() const;
    const std::string& RedoText() const;
    /// Take back the last command done, or do again the last one undone: the store, TeamCount, every
    /// cell and column width of SG and Label6 become exactly what they were. Nothing happens when
    /// there is nothing to undo or redo; a failure is thrown with nothing changed.
    void Undo();
    void Redo();

    /// `listener` hears every change until Unsubscribe(token); returns the token.
    int Subscribe(Listener listener);
    void Unsubscribe(int token);

private:
    void Notify(TournamentChange change);
    void SetFile(const std::string& fileName, FileKind kind);
    void SetModified(bool modified);
    void EnableGameEntry();
    /// After every change of the store's teams or their names: the index recording a game uses.
    void IndexTeams();
    /// IsModified() follows the history's clean point.
    void FollowHistory();
    /// Replaces the teams with `names` as OK (SG rewritten) or the list's Open (SG left) does, as
    /// one command of the history.
    std::unique_ptr<TournamentCommand> ReplaceTeams(const std::vector<std::string>& names, bool rewriteSG,
                                                    std::string text, const ProgressStage& stage);
    /// Reads the own file `fileName` into the store and SG; all or nothing.
    void OpenOwn(const std::string& fileName, bool readOnly);
    /// The tournament leaves its own file (a table, a team list or a new table becomes its file).
    void CloseOwn();
    /// The season a correction changes: the own file's, or `reading` filled with the table's.
    Season& SeasonToEdit(Season& reading);
    /// Pushes `command`; for the own file its edit goes into the file first, and when the file
    /// refuses it, `command` (done) and the season are taken back and the error thrown.
    void Commit(std::unique_ptr<TournamentCommand> command, const SeasonEdit& edit);
    /// A change of games: the rows of their teams derived again.
    void EditGames(Season& season, const SeasonEdit& edit, std::string text);
    /// A change of teams: the whole table derived again.
    void EditTeams(Season& season, const SeasonEdit& edit, std::string text);
    /// After a correction or a team change.
    void NotifyEdited(bool teams);
    /// The views hear what undoing or redoing `command` changed.
    void NotifyStep(const TournamentCommand& command, TournamentChange step);
    /// The season's choices become `choices` (a new or opened table's), the windows told.
    void SetSeasonChoices(const SeasonChoices& choices);
    /// A rule or rounds chosen: into the own file first, then the season it holds.
    void WriteChoice(const SeasonEdit& edit);
    /// When there is a schedule, `edit` forgets it (with the teams it was made for).
    void ForgetSchedule(SeasonEdit& edit) const;
    /// `command` done together with forgetting the schedule when `edit` does, else itself.
    std::unique_ptr<TournamentCommand> WithSchedule(std::unique_ptr<TournamentCommand> command,
                                                    const SeasonEdit& edit);

    /// After every change of the teams or their results.
    void GamesChanged();

    const FileWriter& writer_;
    mutable std::optional<TournamentGames> games_;
    mutable std::optional<std::vector<Result>> results_;
    TeamStore store_;
    NameIndex names_;
    StringGrid sg_;
    StringGrid sg2_;
    std::string label6_;
    std::string fileName_;
    FileKind kind_ = FileKind::None;
    bool modified_ = false;
    bool entryEnabled_ = false;
    CommandHistory history_;
    std::unique_ptr<TournamentFile> own_;
    // The own file's season, as the file holds it.
    std::optional<Season> season_;
    /// Empties season_, freeing what it held away from the caller.
    void DropSeason();
    ReadingChoices choices_;
    // The ranking rule, the rounds and the schedule as the windows show them; the own file's
    // season holds the same.
    SeasonChoices seasonChoices_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 0;
};

} // namespace korvalen
