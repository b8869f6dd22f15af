/*
 * Scales a stage's progress into its share of the command's.
 */
#include "model/Progress.h"

#include <algorithm>

namespace korvalen {

void ProgressStage::Check(std::uint64_t done, std::uint64_t total) const {
    if (!progress_) {
        return;
    }
    // From 200 to 600, 5 of 20 reports 300; min caps an excess done.
    const std::uint64_t part = total == 0 ? 0 : (to_ - from_) * std::min(done, total) / total;
    if (!progress_->Step(from_ + part)) {
        throw Cancelled();
    }
}

} // namespace korvalen
