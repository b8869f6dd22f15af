#pragma once
// A save's writer that lets a set number of bytes through and then fails every write, as a disk
// that fills up would.

#include <cstddef>
#include <string_view>

#include "files/FileIo.h"

namespace korvalen::testing {

class FailingWriter final : public FileWriter {
public:
    /// Writes the first `budget` bytes through the system, then fails every write with `err`.
    FailingWriter(long long budget, int err) : budget_(budget), err_(err) {}

    std::size_t Write(std::intptr_t handle, std::string_view chunk, int& error) const override;

    /// Bytes the writer may still let through.
    long long Budget() const { return budget_; }

private:
    mutable long long budget_;
    int err_;
};

#ifndef _WIN32
/// A save's writer that lets a set number of bytes through and then kills its own process with
/// SIGKILL, as a user's kill or a power cut at that moment would. For a save in a child process.
class KillingWriter final : public FileWriter {
public:
    explicit KillingWriter(long long budget) : budget_(budget) {}
    std::size_t Write(std::intptr_t handle, std::string_view chunk, int& error) const override;

private:
    mutable long long budget_;
};
#endif

} // namespace korvalen::testing
