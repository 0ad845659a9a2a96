#pragma once

#include "Integer.h"

#include "Dialogs.h"
#include "MenuCommands.h"

namespace virel {

// Everything the game opens over the main window: message boxes, the menu's windows, and the
// name entry, which stores the score it is given. Each call returns when it has closed.
class GameDialogs : public Dialogs, public MenuWindows {
public:
    virtual void ShowNameEntry(Integer score) = 0;
};

} // namespace virel
