#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace virel::sql {

// An engine call that failed: its result code and the engine's own (English) message.
class Error : public std::runtime_error {
public:
    Error(int code, int extendedCode, const std::string& message)
        : std::runtime_error(message), code_(code), extendedCode_(extendedCode) {}
    int code() const { return code_; }
    int extendedCode() const { return extendedCode_; }

private:
    int code_;
    int extendedCode_;
};

// One open connection; closed when the object goes.
class Connection {
public:
    // `flags` are the engine's open flags; without the create flag a missing file is an error.
    static Connection Open(const std::string& path, int flags);

    Connection() = default;

    sqlite3* handle() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }

    // Sets the key and the file format; both take effect at the first read of the file.
    void Key(std::string_view key);
    // Runs statements that give no rows the caller needs.
    void Execute(const char* sql);
    bool ReadOnly() const;
    // False once the file the engine holds is no longer the one its name leads to: the name was
    // given to another file, or a link put in its place, since the engine opened it.
    bool HoldsTheNamedFile() const;
    // The full name of the file the engine opened.
    std::string FileName() const;
    void SetBusyTimeout(int milliseconds);

    [[noreturn]] void Fail(int code) const;

private:
    friend class Statement;
    struct Close {
        void operator()(sqlite3* db) const;
    };
    explicit Connection(sqlite3* db) : db_(db) {}

    std::unique_ptr<sqlite3, Close> db_;
};

// One prepared statement; finalized when the object goes. It must not outlive its connection.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);

    // True while a row is current; false once the statement has run to its end.
    bool Step();
    // Back to before the first row, keeping the bound values, to run again.
    void Reset();

    void BindText(int index, std::string_view text);
    void BindInt64(int index, std::int64_t value);

    int ColumnCount() const;
    std::string_view ColumnName(int column) const;
    int ColumnType(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string_view ColumnText(int column) const;

    std::string_view Sql() const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    [[noreturn]] void Fail(int code) const;

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

} // namespace virel::sql
