#pragma once

#include "TimerService.h"

#include <QString>

namespace virel {

// Message box flags, added together.
enum MsgBoxFlag : int {
    vbCritical = 16,
    vbExclamation = 48,
    vbInformation = 64,
    vbSystemModal = 4096, // stays above the windows of all programs
};

// Modal message boxes: OK only; lines broken by CR or CR LF. Returns when the box has been closed.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void MsgBox(const QString& prompt, int flags, const QString& title) = 0;
};

// Runs `open` with a window's timers held: what it opens stays open until it returns, and nothing
// times out while the player reads; the timers go on where they stopped when it closes.
template <class Open>
void WhileHeld(TimerService& held, Open&& open)
{
    TimerService::Hold hold(held);
    open();
}

// Holds a window's timers while a box opened through it is open.
class HeldDialogs final : public Dialogs {
public:
    HeldDialogs(Dialogs& inner, TimerService& held) : inner_(inner), held_(held) {}

    void MsgBox(const QString& prompt, int flags, const QString& title) override
    {
        WhileHeld(held_, [&] { inner_.MsgBox(prompt, flags, title); });
    }

private:
    Dialogs& inner_;
    TimerService& held_;
};

} // namespace virel
