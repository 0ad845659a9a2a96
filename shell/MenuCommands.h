#pragma once

#include "Dialogs.h"
#include "Settings.h"

#include <QString>

#include <functional>

namespace virel {

// The windows the menu opens, each shown modally; a call returns when the window has closed.
class MenuWindows {
public:
    virtual ~MenuWindows() = default;
    virtual void ShowBestPlayers() = 0;
    virtual void ShowAbout() = 0;
};

// Says goodbye, the same during a game, then closes the main window and ends the program.
void SALIR_Click(Dialogs& dialogs, const Settings& settings, const std::function<void()>& endProgram);

// Three lines broken by a single CR each.
QString FarewellText(const Settings& settings);

} // namespace virel
