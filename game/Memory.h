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
// how a game ended, which the press or the answer timer that found it hands to the view; the
// rules open nothing themselves.
class MEMORY {
public:
    MEMORY(const MemoryServices& services, MemoryView& view);

    // Window events and the start command.
    void Form_Load();
    void JUGAR_Click();
    void Lbl1_Click() { PadPress(1); }
    void Lbl2_Click() { PadPress(2); }
    void Lbl3_Click() { PadPress(3); }
    void Lbl4_Click() { PadPress(4); }
    void Lbl1_DblClick() { Lbl1_Click(); }
    void Lbl2_DblClick() { Lbl2_Click(); }
    void Lbl3_DblClick() { Lbl3_Click(); }
    void Lbl4_DblClick() { Lbl4_Click(); }
    void Form_KeyPress(const Integer& KeyAscii);

    // Once the player has been told how the game ended: stops it.
    void EndGame(const GameEnd& end);

private:
    // Game state: the rules' own; the player sees it through the view.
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

    void StartShow();
    void PadsOff();
    void StopGame();
    void PadPress(int pad);
    void ShowScore();

    void Timer1_Timer();
    void Timer2_Timer();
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
