/*
 * Loads pictures and icons by path, checking that each file exists, so a missing one yields an
 * empty result instead of an error.
 */
#include "Pictures.h"

#include <QFile>

#include <cmath>
#include <initializer_list>

namespace virel {

QPixmap SharpPicture(const QString& path, const QString& sharpPath, QSize size, qreal ratio)
{
    QPixmap picture;
    // Without the sharp file, a high-density screen gets the plain one scaled up.
    if (ratio > 1.0 && QFile::exists(sharpPath))
        picture.load(sharpPath);
    else if (QFile::exists(path))
        picture.load(path);
    if (picture.isNull())
        return picture;
    // At ratio 1.5 a size of 61 by 166 becomes 92 by 249 device pixels, 91.5 being rounded up.
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio)));
    if (picture.size() != pixels)
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Makes those device pixels count as the logical size again; otherwise the picture would be
    // laid out 1.5 times too large in that example.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

namespace {

// A window icon from the sizes the program carries; a build without the pictures gives none.
QIcon IconOf(std::initializer_list<const char*> paths)
{
    QIcon icon;
    for (const char* path : paths) {
        if (QFile::exists(QString::fromLatin1(path)))
            icon.addFile(QString::fromLatin1(path));
    }
    return icon;
}

} // namespace

QIcon ProgramIcon()
{
    return IconOf({":/pictures/virel16.png", ":/pictures/virel.png", ":/pictures/virel64.png"});
}

QIcon SmileyIcon()
{
    return IconOf({":/pictures/smiley16.png", ":/pictures/smiley.png", ":/pictures/smiley64.png"});
}

} // namespace virel
