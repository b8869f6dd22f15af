#pragma once
// Finds every team of a list that bears a name, in time independent of the list's length.

#include <string>
#include <string_view>
#include <vector>

#include "model/TeamStore.h"

namespace korvalen {

/// The positions of the teams of one list by exact, case-sensitive name. The index keeps its own
/// copy of the names.
class NameIndex {
public:
    /// Indexes no team.
    NameIndex() : NameIndex(nullptr, 0) {}
    /// Indexes teams[0 .. count - 1].
    NameIndex(const kom* teams, int count);
    /// Indexes the teams pointed to, position p being teams[p].
    explicit NameIndex(const std::vector<const kom*>& teams);

    /// Calls `visit(position)` for every team named `name`, in increasing position.
    template <typename Visit> void ForEach(std::string_view name, Visit&& visit) const {
        const Slot* slot = Find(name);
        for (int pos = slot ? slot->first : -1; pos >= 0; pos = next_[pos]) {
            visit(pos);
        }
    }

    /// The highest position named `name`, or -1.
    int Last(std::string_view name) const {
        const Slot* slot = Find(name);
        return slot ? slot->last : -1;
    }

    /// The number of teams indexed.
    int Count() const { return static_cast<int>(next_.size()); }

private:
    // One slot of the open-addressing table: the name's hash and the first and last positions
    // bearing it.
    struct Slot {
        std::size_t hash = 0;
        int first = -1;
        int last = -1;
    };

    template <typename TeamAt> void Build(int count, TeamAt teamAt);
    std::string_view NameAt(int pos) const {
        return std::string_view(names_).substr(offsets_[pos], offsets_[pos + 1] - offsets_[pos]);
    }
    /// The slot of `name`, or nullptr when no team bears it.
    const Slot* Find(std::string_view name) const;

    // The names side by side, so that the comparisons of a lookup stay within a few cache lines
    // instead of reaching into every record; name p is names_[offsets_[p] .. offsets_[p + 1]).
    std::string names_;
    std::vector<std::size_t> offsets_;
    std::vector<Slot> slots_; // a power of two, at most half full
    // next_[p]: the next position after p with the same name, or -1.
    std::vector<int> next_;
};

} // namespace korvalen
