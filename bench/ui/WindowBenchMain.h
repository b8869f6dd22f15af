#pragma once
// The start and end the window benchmarks share.

#include <functional>

namespace korvalen::bench {

/// Runs the Google Benchmark programs' benchmarks over the real windows offscreen (unless a
/// platform is set): with the program's application object, recent tables remembered in a folder of
/// the run's own rather than the user's settings, and no error box shown. `prepare` runs before the
/// first benchmark (seams to keep quiet, warm-ups). Returns 1 when an error box was asked for during
/// the run, since its figures would then be of a refused operation.
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

} // namespace korvalen::bench
