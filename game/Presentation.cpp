// The presentation of a round: timers light Amount random pads, one every 400 ms, then open
// the answer phase.
#include "Memory.h"

#include "Pads.h"

#include <cmath>

namespace virel {

// Each run counts one step and switches its timer off. With Amount 2, runs 1 and 2 arm Timer1 for
// a pad each, and run 3 opens the answer phase.
void MEMORY::Timer6_Timer()
{
    NumOfCalls = static_cast<Integer>(NumOfCalls + 1);
    if (NumOfCalls > Amount) {
        Timer2.setEnabled(true);
    } else if (GAMEOVER != False) {
        Timer2.setEnabled(true);
    } else {
        LightsDone = False;
        OnOff = True;
        Timer1.setEnabled(true);
        // The lighting clock's tick lights a pad with its tone; the output gets ready meanwhile.
        services_.cues.WarmUp();
        Timer2.setEnabled(false);
    }
    Timer6.setEnabled(false);
}

void MEMORY::Timer1_Timer()
{
    if (OnOff == True && LightsDone == False) {
        // No second pad lights until PadsOff has set Lit back to 0.
        if (Lit > 0) {
            Timer1.setEnabled(false);
        } else {
            Lit = static_cast<Integer>(Lit + 1);
            services_.randomness.Reseed(services_.timeOfDay.SecondsSinceMidnight());
            const float r = services_.randomness.Next();
            // r must lie from 0 to below 1: 0.6 gives 2.4, floored to 2, so pad 3; 1.0 would index
            // past the table.
            const int pad = static_cast<int>(std::floor(r * 4.0f)) + 1;
            const Pad& chosen = PadNumber(pad);
            Answer += chosen.digit;
            services_.cues.PlayCue(QString::fromLatin1(chosen.cue));
            for (int each = 1; each <= 4; ++each)
                view_.SetPadColor(each, each == pad ? chosen.lit : Dark);
        }
    }
    Timer3.setEnabled(true);
    OnOff = False;
    Timer6.setEnabled(false);
}

void MEMORY::Timer3_Timer()
{
    Timer3.setEnabled(false);
    PadsOff();
}

void MEMORY::PadsOff()
{
    for (int each = 1; each <= 4; ++each)
        view_.SetPadColor(each, Dark);
    Lit = 0;
    Timer1.setEnabled(true);
    // Equality counts too: after the last pad one more run must carry NumOfCalls past Amount to
    // end the presentation.
    if (NumOfCalls <= Amount)
        Timer6.setEnabled(true);
}

void MEMORY::Timer4_Timer()
{
    if (NumOfCalls > Amount) {
        LightsDone = True;
        Timer1.setEnabled(false);
        Timer6.setEnabled(false);
    }
    // Stops holding once Timer2_Timer clears LightsDone for a new round or StopGame sets GAMEOVER.
    if (LightsDone == True && GAMEOVER == False)
        Timer2.setEnabled(true);
}

} // namespace virel
