/*
 * Feeds a table view from a row set that is read in batches. SetRowSet reads the first batch, and
 * the view pulls later ones through canFetchMore and fetchMore. Rows already read are kept in
 * rows_, so they stay on show when a failed read drops the row set.
 */
#include "BestPlayersModel.h"

#include <QColor>
#include <QTimer>

namespace virel {

void BestPlayersModel::SetRowSet(std::unique_ptr<BestPlayers> rowSet)
{
    Clear();
    rowSet_ = std::move(rowSet);
    // If this first read throws, the new row set stays held with no rows shown, and the caller
    // must call Clear, as MEJORES does through Release.
    if (rowSet_)
        Append(rowSet_->Fetch(BatchSize));
}

void BestPlayersModel::Clear()
{
    beginResetModel();
    rows_.clear();
    rowSet_.reset();
    endResetModel();
}

void BestPlayersModel::Append(std::vector<ScoreRow> rows)
{
    // An empty batch would make the last row number smaller than the first, which beginInsertRows
    // does not accept.
    if (rows.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    // The last row is inclusive: with 32 rows held and 10 more read, the new ones are 32 to 41.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
    endInsertRows();
}

int BestPlayersModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BestPlayersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant BestPlayersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ScoreRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return index.column() == 0 ? row.player : row.points;
    // Blue on a disabled grid too, where the style would grey it.
    case Qt::ForegroundRole: return QColor(0x00, 0x00, 0xFF);
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant BestPlayersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("JUGADOR") : QStringLiteral("PUNTOS");
}

Qt::ItemFlags BestPlayersModel::flags(const QModelIndex& index) const
{
    // Shown only: never selected, edited or dragged.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool BestPlayersModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && rowSet_ && !rowSet_->AtEnd();
}

void BestPlayersModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        Append(rowSet_->Fetch(BatchSize));
    } catch (const DatabaseError& error) {
        // With the row set gone canFetchMore turns false, so the view does not repeat the failed
        // read. The error is copied into the callback, which runs after this handler has ended.
        rowSet_.reset();
        // The view asks for rows while it lays itself out; a message box cannot open in there.
        QTimer::singleShot(0, this, [this, error] {
            if (fetchFailed_)
                fetchFailed_(error);
        });
    }
}

} // namespace virel
