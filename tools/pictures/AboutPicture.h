#pragma once

#include <QImage>
#include <QSize>

namespace virel::pictures {

// The size of the about box picture, in logical pixels.
inline constexpr QSize AboutSize{61, 166};

// A strip of the sky with the game's four pads stacked on it, lit in their colours, at `scale`
// device pixels per logical pixel.
QImage AboutPicture(int scale);

} // namespace virel::pictures
