// Writes the game's pictures as PNG files into the folder given as the only argument.
#include "AboutPicture.h"
#include "Icons.h"
#include "Sky.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

bool Write(const QDir& folder, const char* name, const QImage& image)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (image.save(path, "PNG", 0))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace virel::pictures;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    bool ok = true;
    ok &= Write(folder, "sky.png", Sky(SkySize, QPoint(0, 0), 1));
    ok &= Write(folder, "sky@2x.png", Sky(SkySize, QPoint(0, 0), 2));
    ok &= Write(folder, "virel16.png", FourSquares(16));
    ok &= Write(folder, "virel.png", FourSquares(32));
    ok &= Write(folder, "virel64.png", FourSquares(64));
    ok &= Write(folder, "about.png", AboutPicture(1));
    ok &= Write(folder, "about@2x.png", AboutPicture(2));
    ok &= Write(folder, "smiley16.png", Smiley(16));
    ok &= Write(folder, "smiley.png", Smiley(32));
    ok &= Write(folder, "smiley64.png", Smiley(64));
    return ok ? 0 : 1;
}
