/*
 * Passes the game's requests on to message boxes, score windows and the about box. Both score
 * windows call scores_ afresh at each showing, so opening one can wait until that call returns.
 */
#include "AppDialogs.h"

#include "AboutBox.h"

#include <utility>

namespace virel {

AppDialogs::AppDialogs(Dialogs& boxes, const Settings& settings, ScoresWhenOpen scores)
    : boxes_(boxes), settings_(settings), scores_(std::move(scores))
{
}

void AppDialogs::MsgBox(const QString& prompt, int flags, const QString& title)
{
    boxes_.MsgBox(prompt, flags, title);
}

void AppDialogs::ShowNameEntry(Integer score)
{
    ShowPUNTAJE(scores_(), score);
}

void AppDialogs::ShowBestPlayers()
{
    ShowMEJORES(scores_());
}

void AppDialogs::ShowAbout()
{
    // The address is read at each showing, so the settings must outlive this object.
    frmAbout box(settings_.ContactEmail);
    box.exec();
}

} // namespace virel
