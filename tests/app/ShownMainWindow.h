#pragma once

#include "MemoryWindow.h"

#include <QApplication>

namespace virel::test {

// The game's main window as the program object put it on screen; null before it is built.
inline MemoryWindow* ShownMainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MemoryWindow*>(top))
            return main;
    }
    return nullptr;
}

} // namespace virel::test
