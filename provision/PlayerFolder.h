#pragma once

#include "DatabaseError.h"

#include <QString>

#include <optional>

namespace virel {

struct PlayerFolderOutcome {
    bool created = false;
    std::optional<DatabaseError> fault; // why the folder could not be made; the game plays on
};

// The installed game's look at the player's own folder at each start. When `folder` does not
// exist, it is made (0700) with the player's settings file (0600) holding a fresh
// DatabasePassword and an empty score database, by the same code as the build's program folder.
// The work is done in a scratch folder beside it, renamed into place at the end, so the folder
// appears whole or not at all and a failed first start is tried again at the next one. A folder
// that exists is never touched, whatever it holds. The folders above it are made as needed,
// readable by their owner only, as the desktop's data folders are.
PlayerFolderOutcome PreparePlayerFolder(const QString& folder);

} // namespace virel
