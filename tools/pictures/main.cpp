// Writes the game's pictures as PNG files into the folder given as the only argument; with
// "--desktop-icons <folder> <size>...", the program's icon for the desktop at those sizes and as
// a scalable picture instead.
#include "AboutPicture.h"
#include "Icons.h"
#include "Sky.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

bool Write(const QDir& folder, const char* name, const QImage& image)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (image.save(path, "PNG", 0))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The sky is a 256-colour picture, as the window was designed; it also decodes in a third of
// the time of a true-colour one, which the first frame waits for.
// Its palette holds the 256 colours the picture uses most, on a 32-level grid per channel.
QImage Palette(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y) & 0xF8F8F8u];
    std::vector<std::pair<int, QRgb>> byUse;
    for (const auto& [colour, count] : counts)
        byUse.emplace_back(-count, colour);
    std::sort(byUse.begin(), byUse.end());
    QList<QRgb> table;
    for (std::size_t i = 0; i < byUse.size() && table.size() < 256; ++i)
        table << (byUse[i].second | 0xFF040404u);
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::DiffuseDither);
}

// Each size is drawn on its own pixel grid.
bool WriteDesktopIcons(const QDir& folder, const std::vector<int>& sizes)
{
    bool ok = true;
    for (const int size : sizes)
        ok &= Write(folder, qPrintable(QStringLiteral("virel-%1.png").arg(size)), virel::pictures::FourSquares(size));
    QFile svg(folder.filePath(QStringLiteral("virel.svg")));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(virel::pictures::FourSquaresSvg()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace virel::pictures;
    const bool desktopIcons = argc >= 4 && QByteArray(argv[1]) == "--desktop-icons";
    if (argc != 2 && !desktopIcons) {
        std::fprintf(stderr, "usage: %s <output folder> | --desktop-icons <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[desktopIcons ? 2 : 1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    if (desktopIcons) {
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i) {
            const int size = QByteArray(argv[i]).toInt();
            if (size < 16 || size > 1024) {
                std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
                return 2;
            }
            sizes.push_back(size);
        }
        return WriteDesktopIcons(folder, sizes) ? 0 : 1;
    }
    bool ok = true;
    ok &= Write(folder, "sky.png", Palette(Sky(SkySize, QPoint(0, 0), 1)));
    ok &= Write(folder, "sky@2x.png", Palette(Sky(SkySize, QPoint(0, 0), 2)));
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
