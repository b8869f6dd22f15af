#pragma once
// The changes of a tournament that its history can take back and do again: a recorded game, new
// teams from the team list window (its OK, or its Open), corrections, team changes and schedules.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/CommandHistory.h"
#include "gamefile/Season.h"
#include "gamefile/TournamentFile.h"
#include "grid/StringGrid.h"
#include "model/TeamStore.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"
#include "tables/SeasonTable.h"

namespace korvalen {

/// What undoing or redoing a command changes beside the store and SG, which the views must show.
struct CommandShows {
    bool label6 = false;
    /// The store holds other teams for the team choices.
    bool teamNames = false;
    /// The schedule is another (or there is none, or one again).
    bool schedule = false;
};

/// A command of a tournament's history. Undo and Redo exchange what the tournament shows with what
/// the command holds of the other side, so each keeps one copy of what it changed.
class TournamentCommand : public Command {
public:
    virtual CommandShows Shows() const = 0;
};

/// A recorded game: the two records, the cells the game wrote, the widths its fit changed, and
/// Label6's caption when it was a game on a neutral field.
class GameCommand : public TournamentCommand {
public:
    GameCommand(TeamStore& store, StringGrid& SG, std::string& label6, std::string text);
    /// Takes what the game replaced; `formerLabel6` when the game set Label6.
    void Done(ReplacedByGame replaced, std::optional<std::string> formerLabel6) noexcept;

    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }
    const std::string& Text() const override { return text_; }
    CommandShows Shows() const override { return {label6Other_.has_value(), false}; }

private:
    void Exchange();

    TeamStore& store_;
    StringGrid& SG_;
    std::string& label6_;
    std::string text_;
    ReplacedByGame other_;
    std::optional<std::string> label6Other_;
};

/// New teams: the records of the slots they took, TeamCount, the index of their names, and for OK
/// everything SG showed.
class TeamsCommand : public TournamentCommand {
public:
    /// `SG` is the grid the teams rewrite, nullptr for the list's Open (which leaves SG as it is).
    TeamsCommand(TeamStore& store, NameIndex& names, StringGrid* SG, std::string text);
    /// Moves the records of the first `count` slots, TeamCount, the name index and SG's contents out
    /// of the tournament, which then fills them anew; when it throws, nothing has moved.
    void SetAside(std::size_t count);
    /// Puts back what SetAside moved out, after filling them anew failed.
    void PutBack() { Exchange(); }

    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }
    const std::string& Text() const override { return text_; }
    CommandShows Shows() const override { return {false, SG_ != nullptr}; }

private:
    void Exchange();

    TeamStore& store_;
    NameIndex& names_;
    StringGrid* SG_;
    std::string text_;
    std::vector<kom> records_;
    int teamCount_ = 0;
    NameIndex index_;
    StringGrid::Contents contents_;
};

/// Rows of SG and their teams' records derived again after a change of the games (a correction, a
/// game taken away): the command holds what the other side showed.
class RowsCommand : public TournamentCommand {
public:
    RowsCommand(TeamStore& store, StringGrid& SG, ReplacedRows replaced, std::string text);
    void Undo() override { ExchangeRows(store_, SG_, replaced_); }
    void Redo() override { ExchangeRows(store_, SG_, replaced_); }
    const std::string& Text() const override { return text_; }
    CommandShows Shows() const override { return {false, false}; }

private:
    TeamStore& store_;
    StringGrid& SG_;
    ReplacedRows replaced_;
    std::string text_;
};

/// A command of the own file: the change of its season (in the file, one transaction, and in the
/// season held in memory) and what the windows show of it (`shown`). When the tournament has left
/// the own file since (Save as a table file), only what is shown is taken back or done again.
class SeasonCommand : public TournamentCommand {
public:
    SeasonCommand(std::unique_ptr<TournamentFile>& file, std::optional<Season>& season, SeasonEdit edit,
                  std::unique_ptr<TournamentCommand> shown);
    void Undo() override;
    void Redo() override;
    const std::string& Text() const override { return shown_->Text(); }
    CommandShows Shows() const override { return shown_->Shows(); }
    bool ChangesSaved() const override { return shown_->ChangesSaved(); }

private:
    void Step(const SeasonEdit& edit, bool undo);

    std::unique_ptr<TournamentFile>& file_;
    std::optional<Season>& season_;
    SeasonEdit edit_;
    SeasonEdit inverse_;
    // The file the edit was made in: another file open since has other ids.
    const TournamentFile* madeIn_;
    std::unique_ptr<TournamentCommand> shown_;
};

/// A schedule made, or one forgotten with the teams it was made for (OK, the list's Open, a team
/// withdrawn): the schedule the other side shows, and the command it came with, if any.
class ScheduleCommand : public TournamentCommand {
public:
    /// `shown` is the tournament's schedule, which Do() turns into `schedule`; `with` is the command
    /// done together (nullptr for a schedule made on its own, named `text`).
    ScheduleCommand(std::optional<SeasonSchedule>& shown, std::optional<SeasonSchedule> schedule,
                    std::unique_ptr<TournamentCommand> with, std::string text);
    void Do() noexcept { std::swap(shown_, other_); }

    void Undo() override;
    void Redo() override;
    const std::string& Text() const override { return with_ ? with_->Text() : text_; }
    CommandShows Shows() const override;
    /// A table file keeps no schedule: only the command it came with may change what it saves.
    bool ChangesSaved() const override { return with_ && with_->ChangesSaved(); }

private:
    std::optional<SeasonSchedule>& shown_;
    std::optional<SeasonSchedule> other_;
    std::unique_ptr<TournamentCommand> with_;
    std::string text_;
};

} // namespace korvalen
