#pragma once

#include "GameDialogs.h"
#include "ScoreWindows.h"
#include "Settings.h"

#include <functional>

namespace virel {

// The real windows over the main window. Each is created afresh at every showing and destroyed
// when it closes; its message boxes go through `boxes`.
class AppDialogs final : public GameDialogs {
public:
    // What a score window needs, asked for as it opens: at a player's first start the player's
    // folder may still be being made, and the asking waits for it.
    using ScoresWhenOpen = std::function<ScoresContext()>;

    // `settings` gives the about box its e-mail address.
    AppDialogs(Dialogs& boxes, const Settings& settings, ScoresWhenOpen scores);

    void MsgBox(const QString& prompt, int flags, const QString& title) override;
    void ShowNameEntry(Integer score) override;
    void ShowBestPlayers() override;
    void ShowAbout() override;

private:
    Dialogs& boxes_;
    const Settings& settings_;
    ScoresWhenOpen scores_;
};

} // namespace virel
