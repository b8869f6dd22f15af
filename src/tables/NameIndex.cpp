#include "tables/NameIndex.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/GameHistory.h"

namespace korvalen {

template <typename TeamAt> void NameIndex::Build(int count, TeamAt teamAt) {
    next_.assign(count, -1);
    std::size_t total = 0;
    for (int pos = 0; pos < count; ++pos) {
        total += teamAt(pos).nazv.size();
    }
    names_.reserve(total);
    std::vector<std::size_t> offsets(count);
    for (int pos = 0; pos < count; ++pos) {
        offsets[pos] = names_.size();
        names_ += teamAt(pos).nazv;
    }
    first_.reserve(count);
    // Walking backwards leaves each chain in increasing position.
    for (int pos = count - 1; pos >= 0; --pos) {
        const std::string_view name(names_.data() + offsets[pos], teamAt(pos).nazv.size());
        auto [it, inserted] = first_.try_emplace(name, pos);
        if (!inserted) {
            next_[pos] = it->second;
            it->second = pos;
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
