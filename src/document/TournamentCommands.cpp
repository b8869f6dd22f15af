#include "document/TournamentCommands.h"

#include <utility>

namespace korvalen {

namespace {

// Writes the held text into its cell and keeps the cell's text instead. The grid is given a copy,
// so that a write that throws loses nothing.
void ExchangeCell(StringGrid& grid, CellWrite& held) {
    std::string shown(grid.Cell(held.col, held.row));
    grid.SetCell(held.col, held.row, held.text);
    held.text = std::move(shown);
}

void ExchangeWidth(StringGrid& grid, StringGrid::ColumnWidth& held) {
    const int shown = grid.ColWidth(held.col);
    grid.SetColWidth(held.col, held.width);
    held.width = shown;
}

} // namespace

GameCommand::GameCommand(TeamStore& store, StringGrid& SG, std::string& label6, std::string text)
    : store_(store), SG_(SG), label6_(label6), text_(std::move(text)) {}

void GameCommand::Done(ReplacedByGame replaced, std::optional<std::string> formerLabel6) noexcept {
    other_ = std::move(replaced);
    label6Other_ = std::move(formerLabel6);
}

void GameCommand::Exchange() {
    // The cells and widths come first, since only writing them can fail; one that fails puts back
    // those already exchanged, which writes texts and widths the grid held a moment ago.
    std::size_t cells = 0;
    std::size_t widths = 0;
    try {
        for (; cells < other_.cells.size(); ++cells) {
            ExchangeCell(SG_, other_.cells[cells]);
        }
        for (; widths < other_.widths.size(); ++widths) {
            ExchangeWidth(SG_, other_.widths[widths]);
        }
    } catch (...) {
        while (widths > 0) {
            ExchangeWidth(SG_, other_.widths[--widths]);
        }
        while (cells > 0) {
            ExchangeCell(SG_, other_.cells[--cells]);
        }
        throw;
    }
    std::swap(store_.Teams[other_.winner], other_.winnerRecord);
    if (other_.loser != other_.winner) {
        std::swap(store_.Teams[other_.loser], other_.loserRecord);
    }
    if (label6Other_) {
        std::swap(label6_, *label6Other_);
    }
}

TeamsCommand::TeamsCommand(TeamStore& store, NameIndex& names, StringGrid* SG, std::string text)
    : store_(store), names_(names), SG_(SG), text_(std::move(text)) {}

void TeamsCommand::SetAside(std::size_t count) {
    records_.resize(count);
    if (SG_) {
        contents_ = SG_->TakeContents();
    }
    for (std::size_t i = 0; i < count; ++i) {
        records_[i] = std::move(store_.Teams[i]);
    }
    teamCount_ = store_.TeamCount;
    index_ = std::move(names_);
}

void TeamsCommand::Exchange() {
    // Only measuring SG's texts again (after the measure was replaced) can fail, and it comes first.
    if (SG_) {
        SG_->SwapContents(contents_);
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        std::swap(store_.Teams[i], records_[i]);
    }
    std::swap(store_.TeamCount, teamCount_);
    std::swap(names_, index_);
}

RowsCommand::RowsCommand(TeamStore& store, StringGrid& SG, ReplacedRows replaced, std::string text)
    : store_(store), SG_(SG), replaced_(std::move(replaced)), text_(std::move(text)) {}

SeasonCommand::SeasonCommand(std::unique_ptr<TournamentFile>& file, std::optional<Season>& season, SeasonEdit edit,
                             std::unique_ptr<TournamentCommand> shown)
    : file_(file), season_(season), edit_(std::move(edit)), inverse_(edit_.Inverse()), madeIn_(file.get()),
      shown_(std::move(shown)) {}

void SeasonCommand::Undo() {
    Step(inverse_, true);
}

void SeasonCommand::Redo() {
    Step(edit_, false);
}

void SeasonCommand::Step(const SeasonEdit& edit, bool undo) {
    TournamentFile* file = file_.get() == madeIn_ && season_ ? file_.get() : nullptr;
    // The file first: when it refuses (a full disk, a read-only file) nothing has changed.
    if (file) {
        season_->Validate(edit);
        file->Apply(edit);
    }
    try {
        undo ? shown_->Undo() : shown_->Redo();
    } catch (...) {
        if (file) {
            try {
                file->Apply(undo ? edit_ : inverse_);
            } catch (...) {
                // The file keeps the change; the next Open shows it.
            }
        }
        throw;
    }
    if (file) {
        season_->Apply(edit);
    }
}

ScheduleCommand::ScheduleCommand(std::optional<SeasonSchedule>& shown, std::optional<SeasonSchedule> schedule,
                                 std::unique_ptr<TournamentCommand> with, std::string text)
    : shown_(shown), other_(std::move(schedule)), with_(std::move(with)), text_(std::move(text)) {}

void ScheduleCommand::Undo() {
    // The command it came with first: only that can fail, and then nothing has changed.
    if (with_) {
        with_->Undo();
    }
    Do();
}

void ScheduleCommand::Redo() {
    if (with_) {
        with_->Redo();
    }
    Do();
}

CommandShows ScheduleCommand::Shows() const {
    CommandShows shows = with_ ? with_->Shows() : CommandShows{};
    shows.schedule = true;
    return shows;
}

} // namespace korvalen
