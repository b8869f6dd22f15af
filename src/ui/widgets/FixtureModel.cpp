/*
 * Serves a table view from a shared GamesToPlay without keeping a row per game. SetGames fixes the
 * row count and the headers inside a model reset. After that, data turns a row into a fixture
 * number through FixtureAt and formats that fixture's cells, keeping just the last row formatted.
 */
#include "ui/widgets/FixtureModel.h"

#include <algorithm>
#include <limits>

#include "season/SeasonTables.h"
#include "ui/dialogs/Text.h"

namespace korvalen {

FixtureModel::FixtureModel(QObject* parent) : QAbstractTableModel(parent) {}

void FixtureModel::SetGames(std::shared_ptr<const GamesToPlay> games, bool openOnly) {
    beginResetModel();
    games_ = std::move(games);
    openOnly_ = openOnly;
    // The cache is keyed by row number alone, so without this the same row of the new games would
    // show the old cells.
    cachedRow_ = -1;
    headers_.clear();
    rows_ = 0;
    if (games_) {
        headers_ = ToQStrings(FixtureHeaders(games_->fixtures));
        // With 10 fixtures of which 4 are played, the open list has 6 rows and the full one 10.
        const std::int64_t count =
            games_->fixtures.Count() -
            (openOnly_ ? static_cast<std::int64_t>(games_->played.Played().size()) : 0);
        // Qt counts rows in an int, so a larger 64-bit count is capped instead of wrapping.
        rows_ = static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
    }
    endResetModel();
}

std::int64_t FixtureModel::FixtureAt(int row) const {
    if (!games_ || row < 0 || row >= rows_) {
        return -1;
    }
    return openOnly_ ? games_->played.OpenAt(row) : row;
}

int FixtureModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int FixtureModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant FixtureModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || !games_) {
        return {};
    }
    if (index.row() != cachedRow_) {
        const std::int64_t fixture = FixtureAt(index.row());
        if (fixture < 0) {
            return {};
        }
        cachedCells_.clear();
        for (const std::string& cell :
             FixtureCells(games_->fixtures, fixture, games_->played, games_->results, games_->names)) {
            cachedCells_ << ToShownQString(cell);
        }
        cachedRow_ = index.row();
    }
    return index.column() < cachedCells_.size() ? QVariant(cachedCells_[index.column()]) : QVariant();
}

QVariant FixtureModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < headers_.size() ? QVariant(headers_[section]) : QVariant();
    }
    return section + 1;
}

} // namespace korvalen
