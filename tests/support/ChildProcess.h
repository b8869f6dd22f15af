#pragma once
// Runs a piece of a test in a child process, so that a hang, a runaway allocation or a change of
// user cannot touch the test program itself.

#include <functional>
#include <string>

namespace korvalen::testing {

struct ChildLimits {
    long long memoryBytes = 0; ///< address space limit; 0 for none (ignored under AddressSanitizer)
    unsigned seconds = 5;      ///< the child is killed after this long
};

struct ChildOutcome {
    std::string report;     ///< "ok", the message of the exception it threw, or how it died
    double seconds = 0;     ///< from the start to the child's end
    long peakKilobytes = 0; ///< the child's largest resident size
};

/// Runs `operation` in a child process within `limits`.
ChildOutcome RunInChild(const std::function<void()>& operation, const ChildLimits& limits = {});

} // namespace korvalen::testing
