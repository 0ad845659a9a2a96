#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace virel::pictures {

// The size of the whole sky picture, in logical pixels.
inline constexpr QSize SkySize{465, 444};

// A blue sky with soft white clouds. `area` (logical pixels, from `origin` of the whole sky)
// is rendered at `scale` device pixels per logical pixel; every scale shows the same clouds,
// only sharper.
QImage Sky(QSize area, QPoint origin, int scale);

} // namespace virel::pictures
