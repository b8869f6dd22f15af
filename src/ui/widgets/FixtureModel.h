#pragma once
// The games still to play, or a whole schedule, as an item model: rows made when they are shown,
// since a round robin of 6001 teams has 18 million of them.

#include <QAbstractTableModel>

#include <memory>

#include "document/Tournament.h"

namespace korvalen {

class FixtureModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FixtureModel(QObject* parent = nullptr);

    /// Shows `games`: every fixture, or those still to play when `openOnly`.
    void SetGames(std::shared_ptr<const GamesToPlay> games, bool openOnly);
    const GamesToPlay* Games() const { return games_.get(); }
    bool OpenOnly() const { return openOnly_; }

    /// The fixture shown at `row`.
    std::int64_t FixtureAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const GamesToPlay> games_;
    bool openOnly_ = true;
    int rows_ = 0;
    QStringList headers_;
    // The cells of the row last asked for: a view asks for each of its cells in turn.
    mutable int cachedRow_ = -1;
    mutable QStringList cachedCells_;
};

} // namespace korvalen
