#include "tables/NameIndex.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "grid/ShortTextWidths.h"

namespace korvalen {

namespace {

// Eight bytes at a time: team names are some thirty bytes, and this runs for every game entry of a
// table that is opened or ranked.
std::size_t HashName(std::string_view name) {
    constexpr std::uint64_t Mul = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = name.size() * Mul;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (h ^ word) * Mul;
        h ^= h >> 29;
    }
    // The last one to seven bytes are read as one word, without a copy of variable length: that
    // would call memcpy, whose branches on the length the processor cannot foresee from one name
    // to the next.
    std::uint64_t tail = 0;
    const std::size_t rest = name.size() - i;
    if (rest != 0) {
        if (name.size() >= 8) {
            // The eight bytes ending the name, those hashed already shifted out.
            std::memcpy(&tail, name.data() + name.size() - 8, 8);
            tail >>= 8 * (8 - rest);
        } else {
            tail = PackShortText(name);
        }
    }
    h = (h ^ tail) * Mul;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Whether the `size` bytes at `a` and `b` are equal, compared eight at a time in place: for a name
// of some thirty bytes, a call to memcmp costs more than the comparing.
bool SameBytes(const char* a, const char* b, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            return false;
        }
    }
    if (i == size) {
        return true;
    }
    if (size >= 8) {
        // The last eight bytes, overlapping those compared already.
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + size - 8, 8);
        std::memcpy(&y, b + size - 8, 8);
        return x == y;
    }
    for (; i < size; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

template <typename NameOf> void NameIndex::Build(int count, NameOf nameOf) {
    next_.assign(count, -1);
    offsets_.assign(count + 1, 0);
    for (int pos = 0; pos < count; ++pos) {
        offsets_[pos + 1] = offsets_[pos] + nameOf(pos).size();
    }
    names_.reserve(offsets_[count]);
    for (int pos = 0; pos < count; ++pos) {
        names_ += nameOf(pos);
    }
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(count)) {
        size *= 2;
    }
    slots_.assign(size, Slot{});
    lastOf_.assign(count, -1);
    wide_ = offsets_[count] > std::numeric_limits<std::uint32_t>::max();
    // Walking backwards leaves each chain in increasing position.
    for (int pos = count - 1; pos >= 0; --pos) {
        const std::string_view name = NameAt(pos);
        const std::size_t hash = HashName(name);
        const auto check = static_cast<std::uint32_t>(hash >> 32);
        std::size_t i = hash & (size - 1);
        while (slots_[i].first >= 0 && !(slots_[i].check == check && NameAt(slots_[i].first) == name)) {
            i = (i + 1) & (size - 1);
        }
        next_[pos] = slots_[i].first;
        lastOf_[pos] = slots_[i].first < 0 ? pos : lastOf_[slots_[i].first];
        slots_[i] = Slot{check, pos, static_cast<std::uint32_t>(offsets_[pos]),
                         static_cast<std::uint32_t>(name.size())};
    }
}

std::size_t NameIndex::HashOf(std::string_view name) {
    return HashName(name);
}

const NameIndex::Slot* NameIndex::Find(std::string_view name, std::size_t hash) const {
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.first < 0) {
            return nullptr;
        }
        if (slot.check != check) {
            continue;
        }
        if (wide_ ? NameAt(slot.first) == name
                  : slot.size == name.size() && SameBytes(names_.data() + slot.offset, name.data(), name.size())) {
            return &slot;
        }
    }
}

NameIndex::NameIndex(const kom* teams, int count) {
    Build(count, [teams](int pos) -> std::string_view { return teams[pos].nazv; });
}

NameIndex::NameIndex(const std::vector<const kom*>& teams) {
    Build(static_cast<int>(teams.size()), [&teams](int pos) -> std::string_view { return teams[pos]->nazv; });
}

NameIndex::NameIndex(const std::vector<std::string_view>& names) {
    Build(static_cast<int>(names.size()), [&names](int pos) { return names[pos]; });
}

} // namespace korvalen
