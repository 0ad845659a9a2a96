#pragma once

#include <QString>

namespace virel {

// Message box flags, added together.
enum MsgBoxFlag : int {
    vbCritical = 16,
    vbExclamation = 48,
    vbInformation = 64,
    vbSystemModal = 4096, // stays above the windows of all programs
};

// Modal message boxes: OK only; lines broken by CR or CR LF. Returns when the box has been closed;
// meanwhile the timers of the windows under it stand still (TimerDriver.h).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void MsgBox(const QString& prompt, int flags, const QString& title) = 0;
};

} // namespace virel
