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

// Holds a window's timers while a box opened through it is open, so that nothing times out
// while the player reads; they go on where they stopped when it closes.
class HeldDialogs final : public Dialogs {
public:
    HeldDialogs(Dialogs& inner, TimerService& held) : inner_(inner), held_(held) {}

    void MsgBox(const QString& prompt, int flags, const QString& title) override
    {
        TimerService::Hold hold(held_);
        inner_.MsgBox(prompt, flags, title);
    }

private:
    Dialogs& inner_;
    TimerService& held_;
};

} // namespace virel
