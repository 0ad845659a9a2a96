#include "BestPlayersSpoken.h"

#include <QStringList>
#include <QTableView>

namespace virel {

QString SpokenBestPlayers(const QTableView& grid)
{
    const QAbstractItemModel* rows = grid.model();
    if (!rows || rows->rowCount() == 0)
        return QStringLiteral("La lista está vacía.");
    // The rows as far down as the grid shows them, a row cut by its bottom edge included.
    const int last = grid.rowAt(grid.viewport()->height() - 1);
    const int shown = last < 0 ? rows->rowCount() : last + 1;
    QStringList spoken;
    for (int row = 0; row < shown; ++row)
        spoken << rows->index(row, 0).data().toString() + QLatin1Char(' ') + rows->index(row, 1).data().toString();
    return spoken.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace virel
