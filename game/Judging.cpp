// The player's presses, judged at once against the pads shown, and the answer timer that
// decides the round three seconds after the last press.
#include "Memory.h"

#include "Pads.h"

#include <limits>

namespace virel {

void MEMORY::PadPress(int pad)
{
    Entry += PadNumber(pad).digit;
    Timer2.setEnabled(false);
    if (Entry.size() > Answer.size()) {
        AddScore = False;
        Entry.truncate(Answer.size());
    } else {
        AddScore = True;
    }
    if (AddScore == True) {
        if (Entry != Answer.left(Entry.size())) {
            // The window tells the score, then has the game stopped (EndGame).
            view_.GameEnded(GameEnd{GameEnd::Way::WrongPress, Score, false});
            return;
        }
        BeepYesNo = True;
        Timer2.setEnabled(true);
        // The score stops at the top of its range; the game goes on.
        if (Score < std::numeric_limits<Integer>::max())
            Score = static_cast<Integer>(Score + 1);
        ShowScore();
    }
    Timer2.setEnabled(true);
}

void MEMORY::Form_KeyPress(const Integer& KeyAscii)
{
    // The keys are the pads' digits, "1" to "4".
    const int pad = KeyAscii - PadNumber(1).digit.unicode() + 1;
    if (pad < 1 || pad > static_cast<int>(Pads.size()))
        return;
    services_.cues.PlayCue(QString::fromLatin1(PadNumber(pad).cue));
    switch (pad) {
    case 1: Lbl1_Click(); break;
    case 2: Lbl2_Click(); break;
    case 3: Lbl3_Click(); break;
    default: Lbl4_Click(); break;
    }
}

void MEMORY::Timer2_Timer()
{
    if (Entry.size() > Answer.size())
        Entry.truncate(Answer.size());
    if (LightsDone == True && GAMEOVER == False) {
        if (Entry == Answer) {
            NumOfCalls = 0;
            LightsDone = False;
            Amount = static_cast<Integer>(Amount + 1);
            Entry.clear();
            Answer.clear();
            StartShow();
        } else {
            // A time-out: the window says so when the last press was a correct one, then has
            // the game stopped (EndGame).
            view_.GameEnded(GameEnd{GameEnd::Way::TimeOut, Score, BeepYesNo != False});
        }
    }
    Entry.clear();
    Answer.clear();
    Timer2.setEnabled(false);
}

} // namespace virel
