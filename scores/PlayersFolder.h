#pragma once

#include "FileDescriptor.h"
#include "FolderProblem.h"
#include "SettingsFile.h"

#include <QString>

#include <optional>
#include <sys/stat.h>

namespace virel {

// The installed game's player's folder as it is now, looked at through the folder itself: opened
// with no symbolic link followed in its place, and fit for use only when it is the player's alone,
// owned by the player and writable by no one else, its VIREL.ini and VIREL.mdb, where present,
// plain files of the player's. The game looks again at each use, since the folder may have been
// swapped for another one after the start.
class PlayersFolder {
public:
    // `path` is absolute and clean; it names the folder in what the player is told.
    explicit PlayersFolder(const QString& path);

    // Why it may not be used; nothing when it may.
    const std::optional<FolderProblem>& problem() const { return problem_; }
    // Whether its own file `name`, never reached through a link, is the file `info` describes.
    bool Holds(const char* name, const struct stat& info) const;
    // Whether its name still leads to this very folder, with no link followed.
    bool StillNamed() const;
    // Its VIREL.ini, read through the folder as it was looked at; nothing when it may not be used.
    SettingsValues ReadSettings() const;

private:
    QString path_;
    FileDescriptor folder_;
    std::optional<FolderProblem> problem_;
};

} // namespace virel
