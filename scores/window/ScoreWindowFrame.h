#pragma once

#include "Twips.h"

#include <QFont>
#include <QSize>
#include <QString>

class QDialog;

namespace virel {

// Gives a score window its frame: the caption, a fixed client area, a close box only, no task
// bar button, the smiley icon (when the program carries it), the design's colours, centred on the
// screen and kept there.
void SetUpScoreWindow(QDialog& window, const QString& caption, QSize clientSize);


} // namespace virel
