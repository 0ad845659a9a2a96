#pragma once

#include "Dialogs.h"
#include "Settings.h"
#include "Clock.h"

#include <cstdint>
#include <functional>

namespace virel {

// The real boxes and windows. Each modal window is created afresh at every showing and
// destroyed when it closes.
class AppDialogs final : public Dialogs {
public:
    AppDialogs(QString programFolder, const Settings& settings, Clock& clock, std::function<std::int16_t()> score);

    // Boxes opened from a modal window go through the held dialogs of the main window.
    void setInner(Dialogs& dialogs) { inner_ = &dialogs; }

    void MsgBox(const QString& prompt, int flags, const QString& title) override;
    void ShowModal(ModalWindow window) override;

private:
    QString programFolder_;
    const Settings& settings_;
    Clock& clock_;
    std::function<std::int16_t()> score_;
    Dialogs* inner_ = this;
};

} // namespace virel
