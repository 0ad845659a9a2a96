#include "ScoreDatabase.h"

#include "DatabaseError.h"
#include "PlayersFolder.h"
#include "ProgramFile.h"
#include "SqlCipher.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace virel {

namespace {

// Long enough to ride out another program's brief read, short enough not to stall the window.
constexpr int BusyTimeoutMs = 200;

QString DatabasePath(const QString& programFolder)
{
    return ProgramFile(programFolder, QString::fromLatin1(ScoreDatabaseFileName));
}

bool SameName(std::string_view a, std::string_view b)
{
    // Column names are case-insensitive to the engine.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The insertion query's row set tells which columns the table has.
void CheckColumns(sql::Statement& rowSet)
{
    bool player = false;
    bool points = false;
    for (int column = 0; column < rowSet.ColumnCount(); ++column) {
        player = player || SameName(rowSet.ColumnName(column), "JUGADOR");
        points = points || SameName(rowSet.ColumnName(column), "PUNTOS");
    }
    if (!player || !points)
        throw DatabaseError(DatabaseFault::NoScoreTable, SQLITE_ERROR);
}

// Called once the key has been proven.
sql::Statement OpenInsertionRowSet(sql::Connection& database)
{
    return Guarded(DatabaseStep::Querying, [&] {
        sql::Statement rowSet(database, InsertionQuery);
        CheckColumns(rowSet);
        return rowSet;
    });
}

// Rolls back unless committed, so a failed store leaves the file as it was.
class Transaction {
public:
    explicit Transaction(sql::Connection& database) : database_(database) { database_.Execute("BEGIN"); }
    ~Transaction()
    {
        if (!committed_)
            sql::TheEngine().sqlite3_exec(database_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit()
    {
        database_.Execute("COMMIT");
        committed_ = true;
    }

private:
    sql::Connection& database_;
    bool committed_ = false;
};

} // namespace

bool ScoreDatabaseExists(const QString& programFolder)
{
    // No folder: the installed game found none that it may use for this player.
    return !programFolder.isEmpty() && PlainFileExists(DatabasePath(programFolder));
}

sql::Connection OpenScoreDatabase(const QString& programFolder, const QString& password, FolderTrust trust,
                                  ScoreAccess access)
{
    if (programFolder.isEmpty())
        throw DatabaseError(DatabaseFault::Missing, SQLITE_CANTOPEN);
    // The player's folder as it is now: the one checked at the start may have been swapped since.
    std::optional<PlayersFolder> own;
    if (trust == FolderTrust::PlayersAlone) {
        own.emplace(programFolder);
        if (own->problem())
            throw DatabaseError(*own->problem());
    }
    // A folder that changed while it was being opened, in the player's words when it no longer
    // passes.
    const auto swapped = [&] {
        const PlayersFolder now(programFolder);
        return now.problem() ? DatabaseError(*now.problem()) : DatabaseError(DatabaseFault::CannotOpen, SQLITE_CANTOPEN);
    };
    const QString path = DatabasePath(programFolder);
    const std::string name = QFile::encodeName(path).toStdString();
    // The engine follows a link, so the file must be a plain file under its own name before the
    // engine opens it, and the same file after; in the player's folder, that folder's own file.
    // Looked at by name only: a descriptor of our own, once closed, would end the engine's locks
    // on the file.
    struct stat reached {};
    if (::lstat(name.c_str(), &reached) != 0 && errno == ENOENT)
        throw DatabaseError(DatabaseFault::Missing, SQLITE_CANTOPEN);
    if (!S_ISREG(reached.st_mode))
        throw DatabaseError(DatabaseFault::CannotOpen, SQLITE_CANTOPEN);
    if (own && !own->Holds(ScoreDatabaseFileName, reached))
        throw swapped();
    sql::Connection database;
    try {
        // Without the create flag the engine never makes a file that is not there.
        database = sql::Connection::Open(name, SQLITE_OPEN_READWRITE);
    } catch (const sql::Error& error) {
        // A file that went between the test for it and the open is the missing file.
        if (!QFileInfo::exists(path))
            throw DatabaseError(DatabaseFault::Missing, error.extendedCode());
        throw FromEngine(error, DatabaseStep::Using);
    }
    // The engine opened its file by name: it must be the one looked at, and the one the engine
    // holds (a name swapped during the open and put back leaves the engine another file).
    struct stat opened {};
    if (::lstat(name.c_str(), &opened) != 0 || opened.st_dev != reached.st_dev || opened.st_ino != reached.st_ino)
        throw DatabaseError(DatabaseFault::CannotOpen, SQLITE_CANTOPEN);
    if (!Guarded(DatabaseStep::Using, [&] { return database.HoldsTheNamedFile(); }))
        throw DatabaseError(DatabaseFault::CannotOpen, SQLITE_CANTOPEN);
    if (own && !own->StillNamed())
        throw swapped();
    // An empty key would read a plain, unprotected file.
    if (password.isEmpty())
        throw DatabaseError(DatabaseFault::NoPassword, SQLITE_AUTH);

    Guarded(DatabaseStep::Using, [&] {
        database.Key(password.toUtf8().toStdString());
        // The engine falls back to reading only when it may not write the file.
        if (database.ReadOnly() && access == ScoreAccess::Storing)
            throw Unwritable(name, SQLITE_READONLY);
        database.SetBusyTimeout(BusyTimeoutMs);
        database.Execute("PRAGMA locking_mode=EXCLUSIVE");
        database.Execute("PRAGMA synchronous=FULL");
        // Only a read proves the key.
        sql::Statement check(database, "SELECT count(*) FROM sqlite_master");
        check.Step();
    });
    // Before any write transaction: on a file without a schema one would create page 1.
    OpenInsertionRowSet(database);
    // Takes the exclusive lock now; in exclusive locking mode it is kept until the connection goes.
    // A reader keeps the shared lock its first read took, which no writer gets past.
    if (!database.ReadOnly())
        Guarded(DatabaseStep::Using, [&] { database.Execute("BEGIN EXCLUSIVE; COMMIT"); });
    return database;
}

void AddScore(sql::Connection& database, const QString& name, std::int16_t points)
{
    OpenInsertionRowSet(database);
    try {
        Guarded(DatabaseStep::Writing, [&] {
            Transaction transaction(database);
            sql::Statement insert(database, "INSERT INTO NOMBRE (JUGADOR, PUNTOS) VALUES (?1, ?2)");
            insert.BindText(1, name.toUtf8().toStdString());
            insert.BindInt64(2, points);
            insert.Step();
            transaction.Commit();
        });
    } catch (const DatabaseError& error) {
        if (error.fault() == DatabaseFault::NotWritable)
            throw Unwritable(database.FileName(), error.engineCode());
        throw;
    }
}

} // namespace virel
