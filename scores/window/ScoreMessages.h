#pragma once

#include "DatabaseError.h"
#include "Dialogs.h"

#include <QString>

namespace virel {

// The texts of the score windows' message boxes.
inline constexpr const char* MissingDatabaseTitle = "FALTA BASE DE DATOS";
inline constexpr const char* DatabaseErrorTitle = "ERROR EN LA BASE DE DATOS";
inline constexpr const char* CannotStoreName = "IMPOSIBLE GUARDAR NOMBRE ...";
inline constexpr const char* CannotShowBest = "NO PUEDO MOSTRAR LOS MEJORES ...";

// The opening line, then "LLAME AL " and the support number on the next line.
QString MissingDatabasePrompt(const char* opening, const QString& supportPhone);

// The opening line, the reason, then the support line; for the player's folder, the opening line
// and the folder's lines (FolderProblem.h), with no support line.
QString DatabaseErrorPrompt(const char* opening, const DatabaseError& error, const QString& supportPhone);

// The missing-file box of a score window.
void ShowMissingDatabase(Dialogs& dialogs, const char* opening, const QString& supportPhone);
// A failure of the database: the missing-file box when the file has gone, the error box otherwise.
void ShowDatabaseError(Dialogs& dialogs, const char* opening, const DatabaseError& error, const QString& supportPhone);

} // namespace virel
