#pragma once
// Finds every team of a list that bears a name, in time independent of the list's length.

#include <cstdint>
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
    /// Indexes the names given, position p bearing names[p].
    explicit NameIndex(const std::vector<std::string_view>& names);

    /// Calls `visit(position)` for every team named `name`, in increasing position.
    template <typename Visit> void ForEach(std::string_view name, Visit&& visit) const {
        ForEach(name, HashOf(name), visit);
    }

    /// The hash a lookup of `name` starts from: a walk over many names computes it one name ahead,
    /// asks for what the lookup will read (Ahead), and looks the name up once the next is read.
    static std::size_t HashOf(std::string_view name);
    /// Asks the processor for the slot that a lookup of a name of hash `hash` reads first: the
    /// slots of a big table's names do not stay in the nearest caches while its histories are read.
    void Ahead(std::size_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
    /// ForEach with the name's HashOf already computed.
    template <typename Visit> void ForEach(std::string_view name, std::size_t hash, Visit&& visit) const {
        const Slot* slot = Find(name, hash);
        for (int pos = slot ? slot->first : -1; pos >= 0; pos = next_[pos]) {
            visit(pos);
        }
    }

    /// The highest position named `name`, or -1.
    int Last(std::string_view name) const {
        const Slot* slot = Find(name, HashOf(name));
        return slot ? lastOf_[slot->first] : -1;
    }

    /// The number of teams indexed.
    int Count() const { return static_cast<int>(next_.size()); }

    /// The name of position `pos` (below Count), from the index's own copy: the names lie side by
    /// side, so that a pass over all of them reads memory in order.
    std::string_view Name(int pos) const { return NameAt(pos); }

private:
    // One slot of the open-addressing table: the top half of the name's hash, the first position
    // bearing it, and where its bytes are in names_, so that a lookup that finds its name reads the
    // slot and the bytes alone.
    struct Slot {
        std::uint32_t check = 0;
        int first = -1;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    template <typename NameOf> void Build(int count, NameOf nameOf);
    std::string_view NameAt(int pos) const {
        return std::string_view(names_).substr(offsets_[pos], offsets_[pos + 1] - offsets_[pos]);
    }
    /// The slot of `name`, whose HashOf is `hash`, or nullptr when no team bears it.
    const Slot* Find(std::string_view name, std::size_t hash) const;

    // The names side by side, so that the comparisons of a lookup stay within a few cache lines
    // instead of reaching into every record; name p is names_[offsets_[p] .. offsets_[p + 1]).
    std::string names_;
    std::vector<std::size_t> offsets_;
    std::vector<Slot> slots_; // a power of two, at most half full
    // next_[p]: the next position after p with the same name, or -1; lastOf_[p] for the first
    // position p of a name: the last position bearing it.
    std::vector<int> next_;
    std::vector<int> lastOf_;
    // Names of 4 GB in all do not fit the slots' offsets: they are compared through offsets_.
    bool wide_ = false;
};

} // namespace korvalen
