#pragma once

#include "FolderProblem.h"
#include "Sql.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace virel {

// What went wrong with the score database, as far as the player needs to know.
enum class DatabaseFault {
    Missing,          // no file of that name in the program folder
    PlayerFolder,     // the installed game does not use the player's folder: folderProblem() says why
    EngineMissing,    // the database engine's library cannot be loaded
    CannotOpen,       // the file is there but cannot be opened
    NoPassword,       // the setting DatabasePassword is empty
    WrongPassword,    // the key does not open the file, or the file is no database of ours
    Damaged,          // the file is not readable as a database
    NoScoreTable,     // the file lacks the table NOMBRE or its two columns
    HeldByOther,      // another program holds the file
    NotWritable,      // neither the file nor its folder can be written
    FileNotWritable,  // the file cannot be written; its folder can
    FolderNotWritable, // the folder cannot be written (no room for the journal); the file can
    DiskFull,
    ReadWriteError,
    Unexpected,
};

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(DatabaseFault fault, int engineCode)
        : std::runtime_error("score database error"), fault_(fault), engineCode_(engineCode) {}
    explicit DatabaseError(FolderProblem problem)
        : std::runtime_error("player folder error"), fault_(DatabaseFault::PlayerFolder), engineCode_(0),
          folderProblem_(std::move(problem)) {}
    DatabaseFault fault() const { return fault_; }
    int engineCode() const { return engineCode_; }
    const std::optional<FolderProblem>& folderProblem() const { return folderProblem_; }

private:
    DatabaseFault fault_;
    int engineCode_;
    std::optional<FolderProblem> folderProblem_;
};

// What the program was doing when the engine failed: the same code says different things.
enum class DatabaseStep {
    Using,    // opening, keying, reading
    Querying, // preparing a query once the key is proven: a plain error is a missing table or column
    Writing,  // storing a row: a file that cannot be created is the journal in an unwritable folder
};

// The engine's error in the player's terms.
DatabaseError FromEngine(const sql::Error& error, DatabaseStep step);

// Runs `work`, turning an engine error into the player's kind of fault.
template <typename Work>
auto Guarded(DatabaseStep step, Work&& work)
{
    try {
        return work();
    } catch (const sql::Error& error) {
        throw FromEngine(error, step);
    }
}

// What cannot be written when a store needs the file and its folder: the system says now which.
DatabaseError Unwritable(const std::string& file, int engineCode);

// The reason, in the player's words: upper-case Spanish, one line; for the player's folder, its
// lines joined (FolderProblem.h).
QString FaultText(const DatabaseError& error);

} // namespace virel
