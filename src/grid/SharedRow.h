#pragma once
// The stored cells of one grid row, shared between a grid and its clones until one of them writes
// the row: a clone taken at an export's click costs the rows, not the cells.

#include <atomic>
#include <utility>
#include <vector>

#include "grid/StoredCell.h"

namespace korvalen {

/// A row's cells, sorted by column, held by every grid that shows them. The cells are never
/// written while more than one grid holds them: Mutable() gives the writer a copy of its own first.
/// The holders may live on different threads, each reading its own rows.
class SharedRow {
public:
    using Cells = std::vector<StoredCell>;

    SharedRow() = default;
    explicit SharedRow(Cells&& cells) : block_(cells.empty() ? nullptr : new Block{{1}, std::move(cells)}) {}
    ~SharedRow() { Release(); }
    SharedRow(const SharedRow& other) noexcept : block_(other.block_) {
        if (block_) {
            block_->holders.fetch_add(1, std::memory_order_relaxed);
        }
    }
    SharedRow& operator=(const SharedRow& other) noexcept {
        SharedRow copy(other);
        swap(copy);
        return *this;
    }
    SharedRow(SharedRow&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedRow& operator=(SharedRow&& other) noexcept {
        SharedRow taken(std::move(other));
        swap(taken);
        return *this;
    }
    void swap(SharedRow& other) noexcept { std::swap(block_, other.block_); }

    const Cells& Get() const { return block_ ? block_->cells : Empty(); }
    std::size_t size() const { return Get().size(); }

    /// The cells, held by this row alone: copied first while another grid holds them too.
    Cells& Mutable() {
        if (!block_) {
            block_ = new Block{{1}, {}};
        } else if (block_->holders.load(std::memory_order_acquire) != 1) {
            // The acquire above pairs with the release of the last other holder: once it has let
            // go, whatever it read is done before this row is written.
            Cells copy;
            copy.reserve(block_->cells.size());
            for (const StoredCell& cell : block_->cells) {
                copy.push_back(cell.Clone());
            }
            SharedRow mine(std::move(copy));
            swap(mine);
            if (!block_) {
                block_ = new Block{{1}, {}};
            }
        }
        return block_->cells;
    }

private:
    struct Block {
        std::atomic<int> holders;
        Cells cells;
    };

    static const Cells& Empty() {
        static const Cells empty;
        return empty;
    }

    void Release() noexcept {
        if (block_ && block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete block_;
        }
        block_ = nullptr;
    }

    Block* block_ = nullptr;
};

} // namespace korvalen
