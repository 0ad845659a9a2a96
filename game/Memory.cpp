#include "Memory.h"

#include <cstdint>

namespace virel {

using namespace std::chrono_literals;

MEMORY::MEMORY(const MemoryServices& services, MemoryView& view)
    : services_(services),
      view_(view),
      // The lighting clock: lights the next pad of the sequence.
      Timer1(services_.timers, 200ms, [this] { Timer1_Timer(); }),
      // The answer window: decides the round three seconds after the last press.
      Timer2(services_.timers, 3000ms, [this] { Timer2_Timer(); }),
      // The lit time: darkens the pad again.
      Timer3(services_.timers, 200ms, [this] { Timer3_Timer(); }),
      // The watcher: ends the presentation and keeps the answer window open.
      Timer4(services_.timers, 1ms, [this] { Timer4_Timer(); }, true, Timer::Kind::Watcher),
      // The presentation step: lets the lighting clock light the next pad.
      Timer6(services_.timers, 1ms, [this] { Timer6_Timer(); })
{
}

void MEMORY::Form_Load()
{
    GAMEOVER = True;
    Amount = 1;
    Lit = 0;
    LightsDone = False;
    NumOfCalls = 0;
}

void MEMORY::JUGAR_Click()
{
    // The start pause: a busy count that holds the thread; the empty asm keeps the compiler
    // from dropping it.
    for (std::int32_t i = 1; i <= 4000000; i = i + 1)
        asm volatile("" : "+r"(i));
    Score = 0;
    ShowScore();
    Answer.clear();
    Entry.clear();
    NumOfCalls = 0;
    Amount = 1;
    view_.SetJugarEnabled(false);
    GAMEOVER = False;
    OnOff = True;
    Timer2.setEnabled(false);
    LightsDone = False;
    // A game never ends silently: an entry left incomplete says why the game ended.
    BeepYesNo = True;
    StartShow();
}

void MEMORY::StartShow()
{
    Timer6.setEnabled(true);
}

void MEMORY::ShowScore()
{
    view_.SetScoreCaption(QString::number(Score));
}

} // namespace virel
