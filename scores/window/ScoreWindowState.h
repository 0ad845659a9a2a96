#pragma once

#include "DatabaseError.h"
#include "Dialogs.h"
#include "ScoreDatabase.h"
#include "TimerDriver.h"
#include "ScoreWindows.h"
#include "TimerService.h"

#include <QString>

#include <chrono>
#include <functional>

namespace virel {

// What the two score windows share: where the score file is, their own timers, which wait while a
// box is open over the window (TimerDriver.h), and Timer1, with which the window closes itself a moment after a box
// said that the file cannot be used.
class ScoreWindowState {
public:
    // `window` is the score window itself; `opening` is its first line in its boxes; Timer1 ticks
    // every `interval`.
    ScoreWindowState(const ScoresContext& context, QObject& window, const char* opening, std::chrono::milliseconds interval,
                     std::function<void()> Timer1_Timer);

    const QString& programFolder() const { return programFolder_; }
    const Settings& settings() const { return settings_; }
    Dialogs& dialogs() { return dialogs_; }

    // False when the file is not in its folder, or the player's folder is no longer the player's
    // alone: the box has said why, and Timer1 runs.
    bool DatabaseThere();
    // The score database, opened for `access` as its folder is trusted. Throws DatabaseError.
    sql::Connection OpenDatabase(ScoreAccess access) const;
    // The box that says what went wrong with the file.
    void ShowError(const DatabaseError& error);
    // The same, then Timer1 runs.
    void ShowErrorAndClose(const DatabaseError& error);

private:
    QString programFolder_;
    FolderTrust folderTrust_;
    const Settings& settings_;
    DatabaseError whyMissing_;
    const char* opening_;
    Dialogs& dialogs_;
    TimerService timers_;
    TimerDriver driver_;
    Timer Timer1;
};

} // namespace virel
