#include "AppDialogs.h"

#include "AboutBox.h"
#include "MessageBox.h"
#include "ScoreWindows.h"

namespace virel {

AppDialogs::AppDialogs(QString programFolder, const Settings& settings, Clock& clock, std::function<std::int16_t()> score)
    : programFolder_(std::move(programFolder)), settings_(settings), clock_(clock), score_(std::move(score))
{
}

void AppDialogs::MsgBox(const QString& prompt, int flags, const QString& title)
{
    ShowMessageBox(prompt, flags, title);
}

void AppDialogs::ShowModal(ModalWindow window)
{
    const ScoresContext context{programFolder_, settings_, *inner_, clock_};
    switch (window) {
    case ModalWindow::PUNTAJE:
        ShowPUNTAJE(context, score_());
        break;
    case ModalWindow::MEJORES:
        ShowMEJORES(context);
        break;
    case ModalWindow::frmAbout: {
        frmAbout box(settings_.ContactEmail);
        box.exec();
        break;
    }
    }
}

} // namespace virel
