#pragma once
// The undo history of a document: the changes done since it was opened or started, how many of them
// are done, and at which of them it was last saved.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

/// One change of a document that can be taken back and done again. It keeps only what it needs
/// to turn the document from one side of the change to the other.
class Command {
public:
    virtual ~Command() = default;
    /// Both all or nothing: when they throw, the document is as it was before the call.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    /// How the menu names the change, in Windows-1251, such as "игра A — B 3:1".
    virtual const std::string& Text() const = 0;
    /// Whether the change reaches what a save writes. One that does not (a schedule, which a table
    /// file keeps nothing of) leaves a saved document saved, done or undone.
    virtual bool ChangesSaved() const { return true; }
};

/// A line of commands, the first Position() of them done. A new command drops the ones undone
/// after the position. The clean point is the position at which the document was last saved;
/// once a new command has dropped it, no position is clean until the next save. The document is
/// clean when no command between the clean point and the position changes what a save writes.
class CommandHistory {
public:
    /// Forgets every command; the document as it is now counts as saved.
    void Clear() noexcept;
    /// Forgets every command; the document as it is now is not the saved one (a recovered table).
    void ClearUnsaved() noexcept {
        Clear();
        clean_.reset();
    }
    /// Makes room for one more command, so that the Push after the change cannot fail.
    void Reserve();
    /// Adds a command whose change is done. Call Reserve before making the change.
    void Push(std::unique_ptr<Command> command) noexcept;

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < commands_.size(); }
    /// The command Undo / Redo would run; nullptr when there is none.
    const Command* NextUndo() const;
    const Command* NextRedo() const;
    /// Runs the next command's Undo / Redo; the position moves only when it succeeded. Nothing
    /// happens when there is nothing to undo / redo.
    void Undo();
    void Redo();

    /// The document as it is now is the saved one.
    void MarkClean() noexcept { clean_ = done_; }
    bool IsClean() const;

    std::size_t Size() const { return commands_.size(); }
    std::size_t Position() const { return done_; }

private:
    std::vector<std::unique_ptr<Command>> commands_;
    std::size_t done_ = 0;
    std::optional<std::size_t> clean_ = 0;
};

} // namespace korvalen
