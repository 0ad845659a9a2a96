// The stop of a game, once the window has told the player how it ended.
#include "Memory.h"

namespace virel {

void MEMORY::EndGame(const GameEnd& end)
{
    if (end.way == GameEnd::Way::TimeOut) {
        StopGame();
        return;
    }
    // A wrong press stops the game without a word of time, and ends as every press does.
    BeepYesNo = False;
    StopGame();
    Timer2.setEnabled(true);
}

void MEMORY::StopGame()
{
    GAMEOVER = True;
    Entry.clear();
    Answer.clear();
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Timer3.setEnabled(false);
    Timer6.setEnabled(false);
    view_.SetJugarEnabled(true);
    LightsDone = True;
    NumOfCalls = 0;
    Lit = 0;
    Amount = 1;
    Entry.clear();
    Answer.clear();
}

} // namespace virel
