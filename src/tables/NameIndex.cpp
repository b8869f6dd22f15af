#include "tables/NameIndex.h"

namespace korvalen {

NameIndex::NameIndex(const kom* teams, int count) : next_(count, -1) {
    first_.reserve(count);
    // Walking backwards leaves each chain in increasing position.
    for (int pos = count - 1; pos >= 0; --pos) {
        auto [it, inserted] = first_.try_emplace(teams[pos].nazv, pos);
        if (!inserted) {
            next_[pos] = it->second;
            it->second = pos;
        }
    }
}

} // namespace korvalen
