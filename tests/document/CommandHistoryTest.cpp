#include "document/CommandHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

// A document of one number; each command adds its step to it.
struct Counter {
    int value = 0;
    bool failNext = false;
};

class AddCommand : public Command {
public:
    /// A step of 0 stands for a change no save writes.
    AddCommand(Counter& counter, int step) : counter_(counter), step_(step), text_(std::to_string(step)) {}
    void Undo() override { Change(-step_); }
    void Redo() override { Change(step_); }
    const std::string& Text() const override { return text_; }
    bool ChangesSaved() const override { return step_ != 0; }

private:
    void Change(int by) {
        if (counter_.failNext) {
            counter_.failNext = false;
            throw std::runtime_error("refused");
        }
        counter_.value += by;
    }

    Counter& counter_;
    int step_;
    std::string text_;
};

void Do(CommandHistory& history, Counter& counter, int step) {
    history.Reserve();
    counter.value += step;
    history.Push(std::make_unique<AddCommand>(counter, step));
}

TEST(CommandHistory, ANewCommandDropsWhatWasUndoneAndTheSavedPointAmongIt) {
    CommandHistory history;
    Counter counter;
    EXPECT_TRUE(history.IsClean());
    EXPECT_EQ(history.NextUndo(), nullptr);
    Do(history, counter, 1);
    Do(history, counter, 10);
    history.MarkClean();
    history.Undo();
    EXPECT_EQ(counter.value, 1);
    EXPECT_FALSE(history.IsClean());
    EXPECT_EQ(history.NextRedo()->Text(), "10");

    Do(history, counter, 100);
    EXPECT_EQ(history.Size(), 2U);
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    EXPECT_FALSE(history.IsClean()) << "the saved point went with the command it followed";
    history.Redo();
    EXPECT_FALSE(history.IsClean());
    EXPECT_EQ(counter.value, 101);
}

TEST(CommandHistory, AFailingUndoOrRedoKeepsThePosition) {
    CommandHistory history;
    Counter counter;
    Do(history, counter, 5);
    counter.failNext = true;
    EXPECT_THROW(history.Undo(), std::runtime_error);
    EXPECT_EQ(history.Position(), 1U);
    history.Undo();
    counter.failNext = true;
    EXPECT_THROW(history.Redo(), std::runtime_error);
    EXPECT_EQ(history.Position(), 0U);
    EXPECT_TRUE(history.IsClean());
    history.Undo(); // nothing to undo: nothing happens
    EXPECT_EQ(counter.value, 0);
}

// Commands no save writes (step 0) leave a saved document saved wherever the position moves
// among them, and a new command that drops only such commands keeps the saved point.
TEST(CommandHistory, CommandsNoSaveWritesLeaveTheDocumentSaved) {
    CommandHistory history;
    Counter counter;
    Do(history, counter, 1);
    history.MarkClean();
    Do(history, counter, 0);
    EXPECT_TRUE(history.IsClean());
    Do(history, counter, 10);
    EXPECT_FALSE(history.IsClean());
    history.Undo();
    EXPECT_TRUE(history.IsClean());
    history.Undo();
    history.Undo();
    EXPECT_FALSE(history.IsClean());
    history.Redo();
    EXPECT_TRUE(history.IsClean());

    // Saved after a command no save writes: undoing it is still the saved document; a new command
    // dropping it keeps the saved point, one dropping a change does not.
    Do(history, counter, 0);
    history.MarkClean();
    history.Undo();
    EXPECT_TRUE(history.IsClean());
    Do(history, counter, 0);
    EXPECT_TRUE(history.IsClean());
    Do(history, counter, 5);
    history.MarkClean();
    history.Undo();
    Do(history, counter, 0);
    EXPECT_FALSE(history.IsClean());
    history.Undo();
    EXPECT_FALSE(history.IsClean());
}

} // namespace
} // namespace korvalen
