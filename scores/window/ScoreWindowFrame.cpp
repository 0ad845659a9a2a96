#include "ScoreWindowFrame.h"

#include "DesignPalette.h"
#include "Pictures.h"
#include "WindowPlace.h"

#include <QDialog>

namespace virel {

void SetUpScoreWindow(QDialog& window, const QString& caption, QSize clientSize)
{
    // A tool window gets no task bar button.
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    window.setWindowTitle(caption);
    window.setFixedSize(clientSize);
    window.setSizeGripEnabled(false);
    // The pictures come from the program's resources; without them the window has no icon.
    window.setWindowIcon(SmileyIcon());
    window.setPalette(DesignPalette());
    KeepCentred(window);
}

} // namespace virel
