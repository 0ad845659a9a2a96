// How the player is told that a game ended: the score after a wrong press, and above thirty
// points the applause and the name entry; after a time-out, that the player took too long. Each
// box and window is over the main window, whose timers wait meanwhile; then the game stops.
#include "MemoryWindow.h"

namespace virel {

void MemoryWindow::GameEnded(const GameEnd& end)
{
    // Told once the press or tick that found the end has returned, so that no box waits inside
    // a handler. From now on the game waits and the window takes no input, as under the boxes.
    telling_.emplace(timers_);
    QMetaObject::invokeMethod(this, [this, end] { Tell(end); }, Qt::QueuedConnection);
}

void MemoryWindow::Tell(const GameEnd& end)
{
    // A window closed meanwhile has ended the program: nothing more is told.
    if (closed_) {
        telling_.reset();
        return;
    }
    if (end.way == GameEnd::Way::WrongPress)
        GAMEFIN(end.score);
    else if (end.tooLong)
        dialogs_.MsgBox(QStringLiteral("DEMASIADO TIEMPO PARA PENSAR  ..."), vbExclamation, QStringLiteral("FIN DEL JUEGO"));
    memory_->EndGame(end);
    telling_.reset();
}

void MemoryWindow::GAMEFIN(Integer Score)
{
    const QString prompt = QStringLiteral("TU PUNTAJE ES DE ") + QString::number(Score);
    dialogs_.MsgBox(prompt, vbInformation, QStringLiteral("JUEGO TERMINADO"));
    if (Score <= 30)
        return;
    cues_.PlayCue(QString::fromLatin1(ApplauseCue));
    dialogs_.ShowNameEntry(Score);
}

} // namespace virel
