#pragma once

#include "Pads.h"

#include <QString>

namespace virel {

// What the game shows: the pads' back colours, the score box, the start command and the exit.
class MemoryView {
public:
    virtual ~MemoryView() = default;
    virtual void SetPadColor(int pad, Rgb colour) = 0; // pad 1 to 4
    virtual void SetScoreCaption(const QString& caption) = 0;
    virtual void SetJugarEnabled(bool enabled) = 0;
    virtual void EndProgram() = 0; // closes the main window and ends the program at once
};

} // namespace virel
