#pragma once

#include <QString>

#include <stdexcept>

namespace virel {

// What went wrong with the score database, as far as the player needs to know.
enum class DatabaseFault {
    Missing,          // no file of that name in the program folder
    CannotOpen,       // the file is there but cannot be opened
    NoPassword,       // the setting DatabasePassword is empty
    WrongPassword,    // the key does not open the file, or the file is no database of ours
    Damaged,          // the file is not readable as a database
    NoScoreTable,     // the file lacks the table NOMBRE or its two columns
    HeldByOther,      // another program holds the file
    NotWritable,      // the file or its folder cannot be written
    DiskFull,
    ReadWriteError,
    Unexpected,
};

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(DatabaseFault fault, int engineCode)
        : std::runtime_error("score database error"), fault_(fault), engineCode_(engineCode) {}
    DatabaseFault fault() const { return fault_; }
    int engineCode() const { return engineCode_; }

private:
    DatabaseFault fault_;
    int engineCode_;
};

// The engine's result code as a fault. `writing`: the code came from storing a row, where a
// file that cannot be created is the journal in an unwritable folder.
DatabaseFault FaultOfEngineCode(int code, bool writing);

// The reason, in the player's words: upper-case Spanish, one line.
QString FaultText(const DatabaseError& error);

} // namespace virel
