#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>

#include <vector>

namespace virel::pictures {

struct Fill {
    QRect box;
    QColor colour;
};

// The program's icon: four coloured squares, green and red above, blue and yellow below, as
// rectangles filled in order. Laid out for each size on whole pixels so that it stays crisp.
std::vector<Fill> FourSquaresPlan(int size);
QImage FourSquares(int size);
// The same icon as a scalable picture for the desktop.
QByteArray FourSquaresSvg();

// A yellow smiling face (the icon of the name entry and best players windows).
QImage Smiley(int size);

} // namespace virel::pictures
