#pragma once

#include "BestPlayers.h"
#include "DatabaseError.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

namespace virel {

// The grid's view of the best players row set: two columns, rows read only as the grid needs them.
class BestPlayersModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Rows read in one go; a screenful with some to spare.
    static constexpr std::size_t BatchSize = 32;

    explicit BestPlayersModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Takes the row set, its first row already current, and reads the first batch.
    // Throws DatabaseError.
    void SetRowSet(std::unique_ptr<BestPlayers> rowSet);
    // Lets go of the row set and its rows.
    void Clear();
    // Called, from the event loop, when reading further rows failed; the grid keeps what it has.
    void SetFetchFailed(std::function<void(const DatabaseError&)> handler) { fetchFailed_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void Append(std::vector<ScoreRow> rows);

    std::unique_ptr<BestPlayers> rowSet_;
    std::vector<ScoreRow> rows_;
    std::function<void(const DatabaseError&)> fetchFailed_;
};

} // namespace virel
