#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace virel {

// A picture at its designed size in logical pixels, drawn from the sharper file on a screen
// with more than one device pixel to a pixel. A build without the pictures gives an empty one.
QPixmap SharpPicture(const QString& path, const QString& sharpPath, QSize size, qreal ratio);

// The four-squares icon of the main window and the about box.
QIcon ProgramIcon();
// The yellow smiling face of the score windows.
QIcon SmileyIcon();

} // namespace virel
