#pragma once

#include "Sql.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace virel {

// One listed row, as the grid shows it.
struct ScoreRow {
    QString player; // JUGADOR
    QString points; // PUNTOS in plain digits
};

// The best players query's row set, read forward on demand so that only the rows shown are
// ever read. It must not outlive its connection.
class BestPlayers {
public:
    // Throws DatabaseError.
    explicit BestPlayers(sql::Connection& database);

    // Makes the first row current; false when the table is empty. Throws DatabaseError.
    bool MoveFirst();
    // Hands out up to `count` rows from the current one on. Throws DatabaseError.
    std::vector<ScoreRow> Fetch(std::size_t count);
    bool AtEnd() const { return !current_; }

    std::string_view Sql() const { return rowSet_.Sql(); }

private:
    void Advance();

    sql::Statement rowSet_;
    std::optional<ScoreRow> current_;
};

} // namespace virel
