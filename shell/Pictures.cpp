/*
 * Loads pictures and icons from files, passing over those that do not exist, so that a missing one
 * leaves the result empty.
 */
#include "Pictures.h"

#include <QFile>

#include <cmath>

namespace virel {

QPixmap SharpPicture(const QString& path, const QString& sharpPath, QSize size, qreal ratio)
{
    QPixmap picture;
    if (ratio > 1.0 && QFile::exists(sharpPath))
        picture.load(sharpPath);
    else if (QFile::exists(path))
        picture.load(path);
    if (picture.isNull())
        return picture;
    // The size in device pixels: 100 by 50 at ratio 1.5 is 150 by 75, which setDevicePixelRatio
    // below makes draw at 100 by 50 again.
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio)));
    if (picture.size() != pixels)
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QIcon IconOf(std::initializer_list<const char*> paths)
{
    QIcon icon;
    for (const char* path : paths) {
        if (QFile::exists(QString::fromLatin1(path)))
            icon.addFile(QString::fromLatin1(path));
    }
    return icon;
}

} // namespace virel
