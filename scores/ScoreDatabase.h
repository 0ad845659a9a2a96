#pragma once

#include "Sql.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace virel {

inline constexpr const char* ScoreDatabaseFileName = "VIREL.mdb";

// The two queries, exactly as the program runs them.
inline constexpr std::string_view BestPlayersQuery = "select JUGADOR,PUNTOS from NOMBRE order by [PUNTOS] DESC; ";
inline constexpr std::string_view InsertionQuery = "SELECT * FROM NOMBRE;";

// How far the folder of the score file is trusted: the local build's program folder as it is;
// the installed game's player's folder only while it is the player's alone, looked at again at
// each open (PlayersFolder.h).
enum class FolderTrust { AsItIs, PlayersAlone };

// What a window opens the file for. The best players are only read, so a file that may not be
// written (a read-only file or home) still lists them; a store needs the file and its folder
// written.
enum class ScoreAccess { Storing, Listing };

// Whether the score database file is in the program folder (hidden files and folders are not).
bool ScoreDatabaseExists(const QString& programFolder);

// Opens the score database for reading and writing, with the file locked against every other
// program until the connection goes; for listing, a file that may only be read is opened for
// reading, locked against every program that would write it. Proves the password with a read and
// checks the table; never creates or changes anything. Throws DatabaseError; for a player's folder
// that is no longer the player's alone, one that says why.
sql::Connection OpenScoreDatabase(const QString& programFolder, const QString& password,
                                  FolderTrust trust = FolderTrust::AsItIs, ScoreAccess access = ScoreAccess::Storing);

// Adds one row and makes it durable before returning; on failure the file is as it was.
// Throws DatabaseError.
void AddScore(sql::Connection& database, const QString& name, std::int16_t points);

} // namespace virel
