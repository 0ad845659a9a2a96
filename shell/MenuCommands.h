#pragma once

#include "Dialogs.h"
#include "Settings.h"

#include <QString>

#include <functional>

namespace virel {

// The menu commands other than the start of a game: they act the same during a game.
void BUENOS_Click(Dialogs& dialogs);
void ACERCA_Click(Dialogs& dialogs);
// Says goodbye, then closes the main window and ends the program.
void SALIR_Click(Dialogs& dialogs, const Settings& settings, const std::function<void()>& endProgram);

// Three lines broken by a single CR each.
QString FarewellText(const Settings& settings);

} // namespace virel
