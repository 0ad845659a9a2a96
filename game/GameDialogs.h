#pragma once

#include "Integer.h"

#include "Dialogs.h"
#include "MenuCommands.h"
#include "TimerService.h"

namespace virel {

// Everything the game opens over the main window: message boxes, the menu's windows, and the
// name entry, which stores the score it is given. Each call returns when it has closed.
class GameDialogs : public Dialogs, public MenuWindows {
public:
    virtual void ShowNameEntry(Integer score) = 0;
};

// Holds the main window's timers while anything opened through it is open, boxes that its
// windows open included; they go on where they stopped when it closes.
class HeldGameDialogs final : public GameDialogs {
public:
    HeldGameDialogs(GameDialogs& inner, TimerService& held) : inner_(inner), boxes_(inner, held), held_(held) {}

    void MsgBox(const QString& prompt, int flags, const QString& title) override { boxes_.MsgBox(prompt, flags, title); }
    void ShowNameEntry(Integer score) override { WhileHeld(held_, [&] { inner_.ShowNameEntry(score); }); }
    void ShowBestPlayers() override { WhileHeld(held_, [&] { inner_.ShowBestPlayers(); }); }
    void ShowAbout() override { WhileHeld(held_, [&] { inner_.ShowAbout(); }); }

private:
    GameDialogs& inner_;
    HeldDialogs boxes_;
    TimerService& held_;
};

} // namespace virel
