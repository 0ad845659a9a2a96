#pragma once

#include "DatabaseError.h"

#include <QString>

#include <optional>

namespace virel {

struct PlayerFolderOutcome {
    bool created = false;
    // Why the folder is not to be used; the game plays on without it. Nothing has then been
    // read from or written to it.
    std::optional<DatabaseError> fault;
};

// The installed game's look at the player's own folder at each start.
//
// When `folder` does not exist, it is made (0700) with the player's settings file (0600) holding
// a fresh DatabasePassword and an empty score database, by the same code as the build's program
// folder. The work is done in a scratch folder beside it, renamed into place at the end, so the
// folder appears whole or not at all and a failed first start is tried again at the next one.
// Scratch folders that killed starts left are removed at every start; the one of a start still
// running is locked and left alone. The folders above it are made as needed, readable by their
// owner only, as the desktop's data folders are.
//
// A folder that exists is never changed, and is used only when it is the player's alone: a real
// folder (no symbolic link in its place), owned by the player, that neither group nor others may
// write, whose VIREL.ini and VIREL.mdb, where present, are plain files of the player's. An empty
// `folder` means there is no home to keep it in.
PlayerFolderOutcome PreparePlayerFolder(const QString& folder);

} // namespace virel
