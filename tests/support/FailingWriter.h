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

} // namespace korvalen::testing
