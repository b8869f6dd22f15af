#pragma once
// Long work tells how far it has come at checkpoints and stops there when the user asks it to.

#include <cstdint>
#include <exception>

namespace korvalen {

/// Long work was stopped at the user's request before it changed anything. It is no AppError:
/// there is nothing to tell the user.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

/// Where long work reports. Each piece of work calls Step every so many lines or rows.
class Progress {
public:
    /// The scale of Step's `done` for a whole command.
    static constexpr std::uint64_t Scale = 1000;

    virtual ~Progress() = default;
    /// `done` of Scale of the command is done; false asks the work to stop.
    virtual bool Step(std::uint64_t done) = 0;
};

/// One stage of a command, which takes the part [from, to) of Progress::Scale.
class ProgressStage {
public:
    /// No progress (nullptr) makes every Check do nothing.
    ProgressStage(Progress* progress, std::uint64_t from, std::uint64_t to)
        : progress_(progress), from_(from), to_(to) {}
    ProgressStage() = default;

    /// `done` of `total` of this stage is done; throws Cancelled when the work is to stop.
    void Check(std::uint64_t done, std::uint64_t total) const;

private:
    Progress* progress_ = nullptr;
    std::uint64_t from_ = 0;
    std::uint64_t to_ = 0;
};

} // namespace korvalen
