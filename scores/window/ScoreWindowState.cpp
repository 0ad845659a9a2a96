/*
 * Checks, opens and reports on the score file for a score window. A failed DatabaseThere shows its
 * box, then lets Timer1 run the window's callback. OpenDatabase throws instead, and a caller that
 * passes the error to ShowError keeps its window open.
 */
#include "ScoreWindowState.h"

#include "PlayersFolder.h"
#include "ScoreDatabase.h"
#include "ScoreMessages.h"

#include <utility>

namespace virel {

// The settings and dialogs stay references, so they must outlive this object; timers_ is declared
// before driver_ and Timer1, which are built on it.
ScoreWindowState::ScoreWindowState(const ScoresContext& context, QObject& window, const char* opening,
                                   std::chrono::milliseconds interval, std::function<void()> Timer1_Timer)
    : programFolder_(context.programFolder), folderTrust_(context.folderTrust), settings_(context.settings), whyMissing_(context.whyMissing), opening_(opening),
      dialogs_(context.dialogs), timers_(context.clock), driver_(timers_, window), Timer1(timers_, interval, std::move(Timer1_Timer))
{
}

bool ScoreWindowState::DatabaseThere()
{
    // Checked before the file, so a folder problem is reported even when the file exists.
    if (folderTrust_ == FolderTrust::PlayersAlone && !programFolder_.isEmpty()) {
        const PlayersFolder folder(programFolder_);
        if (folder.problem()) {
            ShowErrorAndClose(DatabaseError(*folder.problem()));
            return false;
        }
    }
    if (ScoreDatabaseExists(programFolder_))
        return true;
    ShowErrorAndClose(whyMissing_);
    return false;
}

sql::Connection ScoreWindowState::OpenDatabase(ScoreAccess access) const
{
    return OpenScoreDatabase(programFolder_, settings_.DatabasePassword, folderTrust_, access);
}

void ScoreWindowState::ShowError(const DatabaseError& error)
{
    ShowDatabaseError(dialogs_, opening_, error, settings_.SupportPhone);
}

void ScoreWindowState::ShowErrorAndClose(const DatabaseError& error)
{
    ShowError(error);
    // Enabled only after the box returns, so PUNTAJE's 40 ms start once it is closed.
    Timer1.setEnabled(true);
}

} // namespace virel
