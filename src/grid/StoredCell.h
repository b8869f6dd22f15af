#pragma once
// One stored cell of a string grid in 16 bytes: its column, its measured width and its text, a text
// of up to 8 bytes (numbers, scores, goals: nearly every cell of a cross table) held inside.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "grid/ShortTextWidths.h"

namespace korvalen {

class StoredCell {
public:
    /// Columns are below MaxCol.
    static constexpr int MaxCol = 1 << 24;

    StoredCell(int col, int width, std::string_view text) : width_(width) { Assign(col, text); }
    ~StoredCell() { Release(); }
    StoredCell(StoredCell&& other) noexcept { Take(other); }
    StoredCell& operator=(StoredCell&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    StoredCell(const StoredCell&) = delete;
    StoredCell& operator=(const StoredCell&) = delete;

    /// The same column, width and text, without packing or measuring the text again; a long text
    /// gets a block of its own.
    StoredCell Clone() const {
        StoredCell copy;
        copy.width_ = width_;
        copy.colTag_ = colTag_;
        if ((colTag_ >> 24) != HeapTag) {
            std::memcpy(copy.bytes_, bytes_, sizeof bytes_);
            return copy;
        }
        copy.colTag_ &= ColMask; // owns no block until it has its own
        copy.Assign(Col(), Text());
        return copy;
    }

    int Col() const { return static_cast<int>(colTag_ & ColMask); }
    int Width() const { return width_; }
    std::string_view Text() const {
        const unsigned tag = colTag_ >> 24;
        if (tag != HeapTag) {
            return std::string_view(bytes_, tag);
        }
        const char* block = HeapBlock();
        std::uint32_t size = 0;
        std::memcpy(&size, block, sizeof size);
        return std::string_view(block + sizeof size, size);
    }

    void SetWidth(int width) { width_ = width; }

    /// `text` may point into this cell's own text.
    void Set(int width, std::string_view text) { *this = StoredCell(Col(), width, text); }

private:
    StoredCell() = default;

    static constexpr std::uint32_t ColMask = MaxCol - 1;
    static constexpr unsigned HeapTag = 0xFF;

    const char* HeapBlock() const {
        const char* block = nullptr;
        std::memcpy(&block, bytes_, sizeof block);
        return block;
    }

    // A longer text lives in a block of its own: its size, then its bytes.
    void Assign(int col, std::string_view text) {
        if (text.size() <= sizeof bytes_) {
            colTag_ = static_cast<std::uint32_t>(col) | (static_cast<std::uint32_t>(text.size()) << 24);
            if (!text.empty()) {
                const std::uint64_t packed = PackShortText(text);
                std::memcpy(bytes_, &packed, sizeof bytes_);
            }
            return;
        }
        const auto size = static_cast<std::uint32_t>(text.size());
        char* block = new char[sizeof size + text.size()];
        std::memcpy(block, &size, sizeof size);
        std::memcpy(block + sizeof size, text.data(), text.size());
        std::memcpy(bytes_, &block, sizeof block);
        colTag_ = static_cast<std::uint32_t>(col) | (HeapTag << 24);
    }

    void Release() {
        if ((colTag_ >> 24) == HeapTag) {
            delete[] HeapBlock();
        }
        colTag_ &= ColMask;
    }

    void Take(StoredCell& other) {
        width_ = other.width_;
        colTag_ = other.colTag_;
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.colTag_ &= ColMask;
    }

    std::int32_t width_ = 0;
    std::uint32_t colTag_ = 0; // the column below, the inline length or HeapTag in the top byte
    char bytes_[8] = {};
};

static_assert(sizeof(StoredCell) == 16);

} // namespace korvalen
