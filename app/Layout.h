#pragma once

#include "DatabaseError.h"
#include "Settings.h"

#include <QString>

#include <sys/types.h>

namespace virel {

// Where the program finds what it reads and keeps what it writes. The rule: a program that has
// the folder `../share/games/virel` beside its own folder is installed; any other, such as the
// build's `bin/`, is the local build.
struct Layout {
    bool installed = false;
    QString cueFolder;      // the five sound cues
    QString scoreFolder;    // VIREL.mdb, and the VIREL.ini that holds its password
    QString defaultsFolder; // installed only: the administrator's VIREL.ini every player falls back on
};

// The installed game's administrator folder, found from the program's folder `<prefix>/games`:
// `/etc/virel` for the prefix `/usr`, and `etc/virel` beside any other `usr` (a package unpacked
// in a folder); under any other prefix, its own `etc/virel` (`/usr/local/etc/virel`).
QString AdministratorFolder(const QString& programFolder);

// `dataHome` is $XDG_DATA_HOME; when it is empty or not an absolute path, `home`/.local/share.
// With neither, the installed game has no player's folder (an empty scoreFolder).
Layout FindLayout(const QString& programFolder, const QString& dataHome, const QString& home);
// The same from the environment of the run.
Layout FindLayout(const QString& programFolder);

// The home folder: `homeVariable` ($HOME) when it is an absolute path, else the one the user
// database gives `user`; empty when neither has one. Never the top of the file system, where a
// player's folder has no place.
QString HomeFolder(const QString& homeVariable, uid_t user);

// What a start has prepared: the layout, the settings, and why the score database may be missing.
struct StartFiles {
    Layout layout;
    Settings settings;
    DatabaseError whyMissing = DatabaseError(DatabaseFault::Missing, 0);
};

// The local build reads everything from its program folder. The installed game first makes the
// player's folder when it does not exist yet, then layers the player's settings over the
// defaults. A folder it cannot make or may not use (PlayerFolder.h) leaves the game playable on
// the defaults alone, with an empty scoreFolder so that nothing reads or writes there, and the
// score windows say why.
StartFiles PrepareStart(const Layout& layout);

// Whether this start has the player's folder to make: the installed game, and nothing of that
// name there yet.
bool PlayerFolderToMake(const Layout& layout);

// What a start finds without making anything: before the player's folder is made, the settings
// are the defaults, with no password.
StartFiles ReadStart(const Layout& layout);

} // namespace virel
