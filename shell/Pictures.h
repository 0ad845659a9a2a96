#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <initializer_list>

namespace virel {

// A picture at its designed size in logical pixels, drawn from the sharper file on a screen
// with more than one device pixel to a pixel. A build without the pictures gives an empty one.
QPixmap SharpPicture(const QString& path, const QString& sharpPath, QSize size, qreal ratio);

// A window icon from the sizes the program carries.
QIcon IconOf(std::initializer_list<const char*> paths);

} // namespace virel
