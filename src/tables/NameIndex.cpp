#include "tables/NameIndex.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/GameHistory.h"

namespace korvalen {

template <typename TeamAt> void NameIndex::Build(int count, TeamAt teamAt) {
    next_.assign(count, -1);
    offsets_.assign(count + 1, 0);
    for (int pos = 0; pos < count; ++pos) {
        offsets_[pos + 1] = offsets_[pos] + teamAt(pos).nazv.size();
    }
    names_.reserve(offsets_[count]);
    for (int pos = 0; pos < count; ++pos) {
        names_ += teamAt(pos).nazv;
    }
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(count)) {
        size *= 2;
    }
    slots_.assign(size, Slot{});
    // Walking backwards leaves each chain in increasing position.
    for (int pos = count - 1; pos >= 0; --pos) {
        const std::string_view name = NameAt(pos);
        const std::size_t hash = std::hash<std::string_view>{}(name);
        std::size_t i = hash & (size - 1);
        while (slots_[i].first >= 0 && !(slots_[i].hash == hash && NameAt(slots_[i].first) == name)) {
            i = (i + 1) & (size - 1);
        }
        next_[pos] = slots_[i].first;
        slots_[i] = Slot{hash, pos};
    }
}

int NameIndex::First(std::string_view name) const {
    const std::size_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.first < 0) {
            return -1;
        }
        if (slot.hash == hash && NameAt(slot.first) == name) {
            return slot.first;
        }
    }
}

NameIndex::NameIndex(const kom* teams, int count) {
    Build(count, [teams](int pos) -> const kom& { return teams[pos]; });
}

NameIndex::NameIndex(const std::vector<const kom*>& teams) {
    Build(static_cast<int>(teams.size()), [&teams](int pos) -> const kom& { return *teams[pos]; });
}

void WriteHistoryScores(StringGrid& grid, int row, std::string_view history, const NameIndex& index) {
    // (column, entry number, score): sorting puts the later entry of one column last.
    struct ScoreCell {
        int col;
        int entry;
        std::string_view score;
    };
    std::vector<ScoreCell> cells;
    const std::vector<GameEntry> games = DecodeGames(history);
    for (int e = 0; e < static_cast<int>(games.size()); ++e) {
        index.ForEach(games[e].opponent, [&](int pos) { cells.push_back({pos + 2, e, games[e].score}); });
    }
    std::sort(cells.begin(), cells.end(), [](const ScoreCell& a, const ScoreCell& b) {
        return a.col != b.col ? a.col < b.col : a.entry < b.entry;
    });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 == cells.size() || cells[i + 1].col != cells[i].col) {
            grid.SetCell(cells[i].col, row, std::string(cells[i].score));
        }
    }
}

} // namespace korvalen
