#pragma once
// Widths of texts of up to seven bytes (scores, numbers, goals, points: nearly every cell of a
// cross table), found without hashing a string or allocating one.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace korvalen {

/// The bytes of a text of 1 to 8 bytes as the low bytes of a number, the rest zero, read without
/// a copy of variable length: this runs for nearly every cell a table writes.
inline std::uint64_t PackShortText(std::string_view text) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (size >= 4) {
        // Two reads of four that overlap in the middle give every byte.
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + size - 4, 4);
        return std::uint64_t{low} | (std::uint64_t{high} << (8 * (size - 4)));
    }
    return std::uint64_t{bytes[0]} | (std::uint64_t{bytes[size / 2]} << (8 * (size / 2))) |
           (std::uint64_t{bytes[size - 1]} << (8 * (size - 1)));
}

/// An open-addressing map from a short text to its width.
class ShortTextWidths {
public:
    static constexpr std::size_t MaxLength = 7;

    static bool Fits(std::string_view text) { return !text.empty() && text.size() <= MaxLength; }

    /// The width stored for `text` (which must fit), or nullptr.
    const int* Find(std::string_view text) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const std::uint64_t key = Key(text);
        for (std::size_t slot = Slot(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot].key == key) {
                return &slots_[slot].width;
            }
            if (slots_[slot].key == 0) {
                return nullptr;
            }
        }
    }

    void Insert(std::string_view text, int width) {
        if (2 * (size_ + 1) > slots_.size()) {
            Grow();
        }
        Place(Key(text), width);
    }

    std::size_t Size() const { return size_; }

    void Clear() {
        slots_.clear();
        size_ = 0;
    }

private:
    // The bytes with the length on top: no fitting text gives 0, which marks an empty slot.
    static std::uint64_t Key(std::string_view text) {
        return PackShortText(text) | (std::uint64_t{text.size()} << 56);
    }

    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & (slots_.size() - 1);
    }

    void Place(std::uint64_t key, int width) {
        std::size_t slot = Slot(key);
        while (slots_[slot].key != 0 && slots_[slot].key != key) {
            slot = (slot + 1) & (slots_.size() - 1);
        }
        if (slots_[slot].key == 0) {
            ++size_;
        }
        slots_[slot] = {key, width};
    }

    void Grow() {
        std::vector<Entry> slots(slots_.empty() ? 1024 : 2 * slots_.size());
        slots.swap(slots_);
        size_ = 0;
        for (const Entry& entry : slots) {
            if (entry.key != 0) {
                Place(entry.key, entry.width);
            }
        }
    }

    // A text's key and its width side by side: a lookup reads one cache line, not two.
    struct Entry {
        std::uint64_t key = 0; // 0: an empty slot
        int width = 0;
    };
    std::vector<Entry> slots_;
    std::size_t size_ = 0;
};

} // namespace korvalen
