#include "Sql.h"

#include "SqlCipher.h"

namespace virel::sql {

namespace {

// The extended code and message are those of the connection's latest call, so this must run before
// another call on it. The low byte is the primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5
// (SQLITE_BUSY).
[[noreturn]] void Throw(sqlite3* db, int code)
{
    const int extended = db ? TheEngine().sqlite3_extended_errcode(db) : code;
    const char* message = db ? TheEngine().sqlite3_errmsg(db) : TheEngine().sqlite3_errstr(code);
    throw Error(code & 0xFF, extended, message ? message : "");
}

} // namespace

void Connection::Close::operator()(sqlite3* db) const
{
    // The _v2 form waits for any statement still open instead of failing.
    TheEngine().sqlite3_close_v2(db);
}

Connection Connection::Open(const std::string& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = TheEngine().sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection connection(raw); // the engine hands out a handle even when the open fails
    if (rc != SQLITE_OK)
        connection.Fail(rc);
    TheEngine().sqlite3_extended_result_codes(raw, 1);
    // The program writes no log: a 4.6 engine would otherwise write its warnings (a wrong key, a
    // damaged page) to standard error, though the player reads each failure in a box. Unknown to
    // older engines, where it changes nothing.
    connection.Execute("PRAGMA cipher_log_level = NONE");
    return connection;
}

void Connection::Fail(int code) const
{
    Throw(db_.get(), code);
}

void Connection::Key(std::string_view key)
{
    const int rc = TheEngine().sqlite3_key(db_.get(), key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        Fail(rc);
    // One file format on every release: SQLCipher 3's, which every score file made so far has and
    // the only one a 3.x engine reads. A 4.x engine reads and writes it when told so; to a 3.x
    // engine, whose own format it is, the setting is unknown and changes nothing.
    Execute("PRAGMA cipher_compatibility = 3");
}

// Runs each statement of a list such as "BEGIN EXCLUSIVE; COMMIT" in turn, stopping at the first
// that fails.
void Connection::Execute(const char* sql)
{
    const int rc = TheEngine().sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

bool Connection::ReadOnly() const
{
    // The engine answers -1 for an unknown database name, which counts here as not read-only.
    return TheEngine().sqlite3_db_readonly(db_.get(), "main") == 1;
}

bool Connection::HoldsTheNamedFile() const
{
    int moved = 0;
    const int rc = TheEngine().sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    if (rc != SQLITE_OK)
        Fail(rc);
    return moved == 0;
}

std::string Connection::FileName() const
{
    const char* name = TheEngine().sqlite3_db_filename(db_.get(), "main");
    return name ? name : "";
}

void Connection::SetBusyTimeout(int milliseconds)
{
    TheEngine().sqlite3_busy_timeout(db_.get(), milliseconds);
}

void Statement::Finalize::operator()(sqlite3_stmt* statement) const
{
    TheEngine().sqlite3_finalize(statement);
}

Statement::Statement(Connection& connection, std::string_view sql) : db_(connection.handle())
{
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a view need not end in a null. Only the first statement is
    // compiled; text after it is ignored.
    const int rc = TheEngine().sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    statement_.reset(raw);
    if (rc != SQLITE_OK)
        Fail(rc);
}

void Statement::Fail(int code) const
{
    Throw(db_, code);
}

bool Statement::Step()
{
    const int rc = TheEngine().sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Throw always throws, so no value is returned from here.
    Fail(rc);
}

void Statement::Reset()
{
    // Bound values stay bound. An error of the last Step would be repeated here, but Step has
    // already thrown it.
    TheEngine().sqlite3_reset(statement_.get());
}

void Statement::BindText(int index, std::string_view text)
{
    // Parameters count from 1. SQLITE_TRANSIENT makes the engine copy the text, so a caller may
    // pass a temporary, as AddScore does.
    const int rc = TheEngine().sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        Fail(rc);
}

void Statement::BindInt64(int index, std::int64_t value)
{
    const int rc = TheEngine().sqlite3_bind_int64(statement_.get(), index, value);
    if (rc != SQLITE_OK)
        Fail(rc);
}

int Statement::ColumnCount() const
{
    return TheEngine().sqlite3_column_count(statement_.get());
}

std::string_view Statement::ColumnName(int column) const
{
    const char* name = TheEngine().sqlite3_column_name(statement_.get(), column);
    return name ? std::string_view(name) : std::string_view();
}

int Statement::ColumnType(int column) const
{
    // To be asked before the value is read: a conversion by another column call leaves the type
    // undefined.
    return TheEngine().sqlite3_column_type(statement_.get(), column);
}

std::int64_t Statement::ColumnInt64(int column) const
{
    // The engine converts other types: the text "12abc" gives 12, NULL gives 0.
    return TheEngine().sqlite3_column_int64(statement_.get(), column);
}

double Statement::ColumnDouble(int column) const
{
    return TheEngine().sqlite3_column_double(statement_.get(), column);
}

std::string_view Statement::ColumnText(int column) const
{
    // The text is fetched before its size, since converting it to UTF-8 can change the byte count.
    // The view lasts until the next Step or Reset at most. NULL and empty text both come out
    // empty.
    const auto* text = reinterpret_cast<const char*>(TheEngine().sqlite3_column_text(statement_.get(), column));
    if (!text)
        return {};
    return std::string_view(text, static_cast<std::size_t>(TheEngine().sqlite3_column_bytes(statement_.get(), column)));
}

std::string_view Statement::Sql() const
{
    const char* text = TheEngine().sqlite3_sql(statement_.get());
    return text ? std::string_view(text) : std::string_view();
}

} // namespace virel::sql
