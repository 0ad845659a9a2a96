#pragma once

#include "GameDialogs.h"
#include "ScoreWindows.h"

namespace virel {

// The real windows over the main window. Each is created afresh at every showing and destroyed
// when it closes; its message boxes go through `boxes`.
class AppDialogs final : public GameDialogs {
public:
    // `scores` carries the boxes the score windows show their messages through.
    AppDialogs(Dialogs& boxes, ScoresContext scores);

    void MsgBox(const QString& prompt, int flags, const QString& title) override;
    void ShowNameEntry(Integer score) override;
    void ShowBestPlayers() override;
    void ShowAbout() override;

private:
    Dialogs& boxes_;
    ScoresContext scores_;
};

} // namespace virel
