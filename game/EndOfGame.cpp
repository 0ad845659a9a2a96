// The two ways a game ends: the score after a wrong press, and the stop that offers a new game.
#include "Memory.h"

namespace virel {

void MEMORY::GAMEFIN()
{
    const QString prompt = QStringLiteral("TU PUNTAJE ES DE ") + QString::number(Score);
    services_.dialogs.MsgBox(prompt, vbInformation, QStringLiteral("JUEGO TERMINADO"));
    if (Score <= 30)
        return;
    services_.cues.PlayCue(QStringLiteral("APLAUSO.wav"));
    services_.dialogs.ShowNameEntry(Score);
}

void MEMORY::StopGame()
{
    GAMEOVER = True;
    Entry.clear();
    Answer.clear();
    if (BeepYesNo != False)
        services_.dialogs.MsgBox(QStringLiteral("DEMASIADO TIEMPO PARA PENSAR  ..."), vbExclamation, QStringLiteral("FIN DEL JUEGO"));
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Timer3.setEnabled(false);
    Timer6.setEnabled(false);
    view_.SetJugarEnabled(true);
    services_.cues.GameRunning(false);
    LightsDone = True;
    NumOfCalls = 0;
    Lit = 0;
    Amount = 1;
    Entry.clear();
    Answer.clear();
}

} // namespace virel
