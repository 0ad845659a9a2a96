/*
 * Reads the best players query one row ahead of the caller: current_ holds the next row to hand
 * out, and an empty current_ means the end. The constructor only prepares the query, so MoveFirst
 * must step once before Fetch has anything to give.
 */
#include "BestPlayers.h"

#include "DatabaseError.h"
#include "ScoreDatabase.h"
#include "SqlCipher.h"

namespace virel {

namespace {

sql::Statement Prepare(sql::Connection& database)
{
    return Guarded(DatabaseStep::Querying, [&] { return sql::Statement(database, BestPlayersQuery); });
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "General Number": whole numbers in plain digits, no thousands separators.
QString Points(const sql::Statement& rowSet, int column)
{
    switch (rowSet.ColumnType(column)) {
    case SQLITE_INTEGER: return QString::number(rowSet.ColumnInt64(column));
    // Up to 15 significant digits without trailing zeros: 2.50 becomes "2.5" and 100.0 becomes
    // "100".
    case SQLITE_FLOAT: return QString::number(rowSet.ColumnDouble(column), 'g', 15);
    case SQLITE_NULL: return {};
    default: return Text(rowSet.ColumnText(column));
    }
}

} // namespace

BestPlayers::BestPlayers(sql::Connection& database) : rowSet_(Prepare(database)) {}

void BestPlayers::Advance()
{
    try {
        if (rowSet_.Step())
            current_ = ScoreRow{Text(rowSet_.ColumnText(0)), Points(rowSet_, 1)};
        else
            current_.reset();
    } catch (const sql::Error& error) {
        // Without a current row, AtEnd is true and Fetch gives nothing after a failure.
        current_.reset();
        throw FromEngine(error, DatabaseStep::Using);
    }
}

bool BestPlayers::MoveFirst()
{
    Advance();
    return current_.has_value();
}

std::vector<ScoreRow> BestPlayers::Fetch(std::size_t count)
{
    std::vector<ScoreRow> rows;
    // After MoveFirst on 25 rows, Fetch(10) steps ten times and leaves the eleventh row current.
    while (current_ && rows.size() < count) {
        rows.push_back(std::move(*current_));
        Advance();
    }
    return rows;
}

} // namespace virel
