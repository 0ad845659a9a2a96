#pragma once

#include <QImage>

namespace virel::pictures {

// The program's icon: four coloured squares, green and red above, blue and yellow below.
// Drawn for each size on whole pixels so that it stays crisp.
QImage FourSquares(int size);

// A yellow smiling face (the icon of the name entry and best players windows).
QImage Smiley(int size);

} // namespace virel::pictures
