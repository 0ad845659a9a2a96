/*
 * Builds the farewell text from the settings and shows it in a modal box; endProgram runs only
 * after MsgBox returns, once the player has closed it.
 */
#include "MenuCommands.h"

namespace virel {

QString FarewellText(const Settings& settings)
{
    const QChar CR(13);
    return QStringLiteral("CONSULTAS Y SUGERENCIAS :  ") + settings.SupportPhone + CR + CR
        + QStringLiteral("      e-mail :  ") + settings.ContactEmail;
}

void SALIR_Click(Dialogs& dialogs, const Settings& settings, const std::function<void()>& endProgram)
{
    dialogs.MsgBox(FarewellText(settings), vbInformation + vbSystemModal, QStringLiteral("GRACIAS POR USAR ESTE JUEGO"));
    endProgram();
}

} // namespace virel
