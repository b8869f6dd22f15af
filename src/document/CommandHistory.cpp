#include "document/CommandHistory.h"

#include <algorithm>
#include <utility>

namespace korvalen {

void CommandHistory::Clear() noexcept {
    commands_.clear();
    done_ = 0;
    clean_ = 0;
}

void CommandHistory::Reserve() {
    // Grown by doubling, as push_back would: reserving one more each time would copy the whole
    // history on every command.
    if (commands_.capacity() < done_ + 1) {
        commands_.reserve(std::max<std::size_t>(16, 2 * commands_.capacity()));
    }
}

void CommandHistory::Push(std::unique_ptr<Command> command) noexcept {
    // The commands undone after the position lose their future; so does a saved point among them,
    // unless none of those between it and the position reach the file.
    if (clean_ && *clean_ > done_) {
        clean_ = IsClean() ? std::optional<std::size_t>(done_) : std::nullopt;
    }
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(done_), commands_.end());
    // Reserve made room for it, so this cannot reallocate.
    commands_.push_back(std::move(command));
    ++done_;
}

bool CommandHistory::IsClean() const {
    if (!clean_) {
        return false;
    }
    // Walked from the position: the command next to it is the one most likely to reach the file,
    // so a long history since the save costs one look.
    if (done_ >= *clean_) {
        for (std::size_t i = done_; i > *clean_; --i) {
            if (commands_[i - 1]->ChangesSaved()) {
                return false;
            }
        }
    } else {
        for (std::size_t i = done_; i < *clean_; ++i) {
            if (commands_[i]->ChangesSaved()) {
                return false;
            }
        }
    }
    return true;
}

const Command* CommandHistory::NextUndo() const {
    return CanUndo() ? commands_[done_ - 1].get() : nullptr;
}

const Command* CommandHistory::NextRedo() const {
    return CanRedo() ? commands_[done_].get() : nullptr;
}

void CommandHistory::Undo() {
    if (!CanUndo()) {
        return;
    }
    commands_[done_ - 1]->Undo();
    --done_;
}

void CommandHistory::Redo() {
    if (!CanRedo()) {
        return;
    }
    commands_[done_]->Redo();
    ++done_;
}

} // namespace korvalen
