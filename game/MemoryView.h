#pragma once

#include "GameEnd.h"
#include "Pads.h"

#include <QString>

namespace virel {

// What the game shows: the pads' back colours, the score box and the start command, and the end
// of a game, found by a press or by the answer timer.
class MemoryView {
public:
    virtual ~MemoryView() = default;
    virtual void SetPadColor(int pad, Rgb colour) = 0; // pad 1 to 4
    virtual void SetScoreCaption(const QString& caption) = 0;
    virtual void SetJugarEnabled(bool enabled) = 0;
    // Called by the press or tick that ended the game; the view tells the player once that
    // handler has returned, then calls EndGame. Until then the game waits as under a box.
    virtual void GameEnded(const GameEnd& end) = 0;
};

} // namespace virel
