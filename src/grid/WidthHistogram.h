#pragma once
// How many texts of one grid column have each width, so that the widest is known without
// measuring the column again.

#include <algorithm>
#include <array>
#include <vector>

namespace korvalen {

/// A multiset of widths. The first few distinct widths live inside the object: a score column
/// holds two or three, and keeping them inline spares a cache miss on every cell written.
class WidthHistogram {
public:
    /// Counts `count` (at least 1) more texts of `width`.
    void Add(int width, int count = 1) {
        if (!spilled_) {
            auto* end = small_.data() + smallCount_;
            auto* it = std::lower_bound(small_.data(), end, width, Less);
            if (it != end && it->width == width) {
                it->count += count;
                return;
            }
            if (smallCount_ < static_cast<int>(small_.size())) {
                std::copy_backward(it, end, end + 1);
                *it = Entry{width, count};
                ++smallCount_;
                return;
            }
            large_.assign(small_.begin(), small_.end());
            spilled_ = true;
        }
        auto it = std::lower_bound(large_.begin(), large_.end(), width, Less);
        if (it != large_.end() && it->width == width) {
            it->count += count;
        } else {
            large_.insert(it, Entry{width, count});
        }
    }

    bool Empty() const { return spilled_ ? large_.empty() : smallCount_ == 0; }

    /// Removes one text of `width`; a width that is not counted is ignored.
    void Remove(int width) {
        if (!spilled_) {
            auto* end = small_.data() + smallCount_;
            auto* it = std::lower_bound(small_.data(), end, width, Less);
            if (it != end && it->width == width && --it->count == 0) {
                std::copy(it + 1, end, it);
                --smallCount_;
            }
            return;
        }
        auto it = std::lower_bound(large_.begin(), large_.end(), width, Less);
        if (it != large_.end() && it->width == width && --it->count == 0) {
            large_.erase(it);
        }
    }

    /// The greatest width counted, or 0 when none is.
    int Widest() const {
        if (spilled_) {
            return large_.empty() ? 0 : large_.back().width;
        }
        return smallCount_ == 0 ? 0 : small_[smallCount_ - 1].width;
    }

    void Clear() {
        smallCount_ = 0;
        spilled_ = false;
        large_.clear();
    }

private:
    struct Entry {
        int width;
        int count;
    };
    static bool Less(const Entry& entry, int width) { return entry.width < width; }

    std::array<Entry, 4> small_{};
    int smallCount_ = 0;
    bool spilled_ = false;
    std::vector<Entry> large_;
};

} // namespace korvalen
