#pragma once

#include <QString>

class QTableView;

namespace virel {

// What a screen reader says of the best players grid when its window opens: the rows it shows,
// from the top, each name with its points ("ANA 55, BRUNO 40"), or that the list is empty. The
// grid is disabled and never takes the focus, so this is the one way a player without sight
// hears the list.
QString SpokenBestPlayers(const QTableView& grid);

} // namespace virel
