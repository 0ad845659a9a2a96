#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace virel::scoredb {

// Ten upper-case letters from the system's cryptographic random source.
QByteArray NewDatabasePassword();

// Makes a new, empty score database at `path`, keyed with `password`: the table NOMBRE with
// JUGADOR and PUNTOS and an index on PUNTOS. The file appears whole or not at all, and an existing
// file of that name is never replaced. Returns false when one was there already.
// Throws std::runtime_error.
bool CreateScoreDatabaseFile(const QString& path, const QByteArray& password);

// Whether `name` is a file that making the score file `fileName` leaves in its folder when the
// making is cut short: the file itself, or the scratch file it is made in, or that one's journal.
bool IsScoreFileOnTheWay(std::string_view name, std::string_view fileName);

// Makes a new or renamed entry of `folder` survive a power cut; best effort.
void SyncFolder(const std::string& folder);

} // namespace virel::scoredb
