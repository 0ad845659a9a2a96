#pragma once

#include "Clock.h"
#include "DatabaseError.h"
#include "Dialogs.h"
#include "ScoreDatabase.h"
#include "Settings.h"

#include <QString>

#include <cstdint>

namespace virel {

// What the score windows need from the program.
struct ScoresContext {
    QString programFolder;
    const Settings& settings;
    Dialogs& dialogs;
    Clock& clock;
    // What the windows say when the score database is not in its folder: the missing file, or why
    // the installed game could not make it at the player's first start.
    DatabaseError whyMissing = DatabaseError(DatabaseFault::Missing, 0);
    // The installed game's player's folder is looked at again at each use.
    FolderTrust folderTrust = FolderTrust::AsItIs;
};

// Creates PUNTAJE, runs Form_Load, shows it modally, returns when it has closed; destroys it.
void ShowPUNTAJE(const ScoresContext& context, std::int16_t score);

// Same for MEJORES.
void ShowMEJORES(const ScoresContext& context);

} // namespace virel
