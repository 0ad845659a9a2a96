#pragma once

#include "GameEnd.h"
#include "Integer.h"
#include "MemoryView.h"

#include "CuePlayer.h"

#include "Chance.h"
#include "TimerService.h"

#include <QString>

namespace virel {

// The services the game runs on; tests give it a manual clock and scripted chance.
struct MemoryServices {
    TimerService& timers;
    CuePlayer& cues;
    const TimeOfDay& timeOfDay;
    Randomness& randomness;
};

// The main window's game: its state, its timers and its handlers. The window forwards presses
// and the start command here, shows what the game sets through the view, and tells the player
// how a game ended, which a press returns and the answer timer hands to the view; the rules open
// nothing themselves.
class MEMORY {
public:
    MEMORY(const MemoryServices& services, MemoryView& view);

    // Game state.
    Integer Amount = 0;
    Integer NumOfCalls = 0;
    Integer Lit = 0;
    Flag OnOff = False;
    Flag LightsDone = False;
    Flag GAMEOVER = False;
    QString Answer;
    QString Entry;
    Integer Score = 0;
    Flag BeepYesNo = False;
    Flag AddScore = False;

    // Window events and the start command.
    void Form_Load();
    void JUGAR_Click();
    Outcome Lbl1_Click() { return PadPress(1); }
    Outcome Lbl2_Click() { return PadPress(2); }
    Outcome Lbl3_Click() { return PadPress(3); }
    Outcome Lbl4_Click() { return PadPress(4); }
    Outcome Lbl1_DblClick() { return Lbl1_Click(); }
    Outcome Lbl2_DblClick() { return Lbl2_Click(); }
    Outcome Lbl3_DblClick() { return Lbl3_Click(); }
    Outcome Lbl4_DblClick() { return Lbl4_Click(); }
    Outcome Form_KeyPress(const Integer& KeyAscii);

    // Once the player has been told how the game ended: stops it.
    void EndGame(const GameEnd& end);

private:
    void StartShow();
    void PadsOff();
    void StopGame();
    Outcome PadPress(int pad);
    void ShowScore();

    void Timer1_Timer();
    Outcome Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer6_Timer();

    MemoryServices services_;
    MemoryView& view_;

    Timer Timer1;
    Timer Timer2;
    Timer Timer3;
    Timer Timer4;
    Timer Timer6;
};

} // namespace virel
