/*
 * Draws the program icon and the smiling face at a requested pixel size. The icon is first planned
 * as a list of plain rectangles, and both the raster image and the SVG text are made from that
 * plan, so a change to the layout reaches both. The rectangles overlap, and later ones must be
 * painted over earlier ones. The face has two routes: a hand-set table for 16 pixels, and
 * antialiased shapes on a 32-unit grid for other sizes.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace virel::pictures {

namespace {

// One bevelled square filling `box`: a dark rim, a light upper-left edge, a shaded lower-right
// edge, each `edge` pixels wide.
void BevelledSquare(std::vector<Fill>& fills, const QRect& box, QColor colour, int edge)
{
    // This covers the whole box. The face painted next hides all but the outer `edge` pixels,
    // which remain as the rim.
    fills.push_back({box, colour.darker(260)});
    const QRect face = box.adjusted(edge, edge, -edge, -edge);
    fills.push_back({face, colour});
    // A face under four edges wide would be nearly all bevel, so it stays flat. Size 12 gives a
    // side of 5 and a face of 3, which is flat; size 16 gives a face of 5, which is bevelled.
    if (face.width() < 4 * edge)
        return;
    // Mixes 55% of the colour with 45% white, so even a channel at zero rises to about 115 of 255.
    const QColor light = QColor::fromRgbF(0.55f * colour.redF() + 0.45f, 0.55f * colour.greenF() + 0.45f,
                                          0.55f * colour.blueF() + 0.45f);
    const QColor dark = colour.darker(150);
    // The light strips stop one edge short and the dark ones start one edge in, so the upper-right
    // and lower-left corners keep the plain face colour.
    fills.push_back({QRect(face.left(), face.top(), face.width() - edge, edge), light});
    fills.push_back({QRect(face.left(), face.top(), edge, face.height() - edge), light});
    // QRect::bottom() and right() name the last pixel inside, hence the + 1 to get a strip of
    // exactly `edge` pixels.
    fills.push_back({QRect(face.left() + edge, face.bottom() - edge + 1, face.width() - edge, edge), dark});
    fills.push_back({QRect(face.right() - edge + 1, face.top() + edge, edge, face.height() - edge), dark});
}

// At 16 pixels a drawn face blurs, so that size is set pixel by pixel: O rim, L lit, Y face,
// D shaded face, K eyes and mouth.
constexpr const char* SmallSmiley[16] = {
    ".....OOOOOO.....",
    "...OOLLLLYYOO...",
    "..OLLLLYYYYYYO..",
    ".OLLLYYYYYYYYYO.",
    ".OLLYKYYYYKYYYO.",
    "OLLYYKYYYYKYYYDO",
    "OLYYYKYYYYKYYYDO",
    "OYYYYYYYYYYYYYDO",
    "OYYYYYYYYYYYYYDO",
    "OYYKYYYYYYYYKYDO",
    "OYYYKYYYYYYKYYDO",
    ".OYYYKKKKKKYYDO.",
    ".OYYYYYYYYYYDDO.",
    "..OYYYYYYYYDDO..",
    "...OODDDDDDOO...",
    ".....OOOOOO.....",
};

QImage SmallSmileyImage()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            QRgb pixel = 0;
            switch (SmallSmiley[y][x]) {
            case 'O': pixel = qRgb(0x70, 0x48, 0x00); break;
            case 'L': pixel = qRgb(0xFF, 0xF2, 0x70); break;
            case 'Y': pixel = qRgb(0xFF, 0xDD, 0x00); break;
            case 'D': pixel = qRgb(0xEE, 0xB0, 0x00); break;
            case 'K': pixel = qRgb(0x30, 0x20, 0x00); break;
            default: pixel = qRgba(0, 0, 0, 0); break;
            }
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

} // namespace

std::vector<Fill> FourSquaresPlan(int size)
{
    std::vector<Fill> fills;
    const int margin = size / 32;
    const int gap = std::max(2, size / 16);
    // Size 64 gives margin 2, gap 4 and side 28, and 2 + 28 + 4 + 28 + 2 fills it. Size 33 gives
    // 1, 2 and 14, and the spare pixel stays empty at the right and bottom.
    const int side = (size - 2 * margin - gap) / 2;
    const int edge = std::max(1, size / 32);
    const int near = margin;
    const int far = margin + side + gap;
    BevelledSquare(fills, QRect(near, near, side, side), QColor(0x00, 0xD0, 0x00), edge);
    BevelledSquare(fills, QRect(far, near, side, side), QColor(0xF0, 0x00, 0x00), edge);
    BevelledSquare(fills, QRect(near, far, side, side), QColor(0x00, 0x30, 0xFF), edge);
    BevelledSquare(fills, QRect(far, far, side, side), QColor(0xFF, 0xE8, 0x00), edge);
    return fills;
}

QImage FourSquares(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the plan leaves the margin and gap unpainted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (const Fill& fill : FourSquaresPlan(size))
        p.fillRect(fill.box, fill.colour);
    return image;
}

QByteArray FourSquaresSvg()
{
    // Drawn on the largest raster icon's grid, so the scalable icon is the same picture.
    constexpr int Grid = 256;
    QByteArray svg = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"")
                     + QByteArray::number(Grid) + "\" height=\"" + QByteArray::number(Grid) + "\" viewBox=\"0 0 "
                     + QByteArray::number(Grid) + ' ' + QByteArray::number(Grid) + "\">\n";
    for (const Fill& fill : FourSquaresPlan(Grid)) {
        // name() gives #rrggbb without alpha, which loses nothing because the plan's colours are
        // opaque.
        svg += "<rect x=\"" + QByteArray::number(fill.box.x()) + "\" y=\"" + QByteArray::number(fill.box.y())
               + "\" width=\"" + QByteArray::number(fill.box.width()) + "\" height=\""
               + QByteArray::number(fill.box.height()) + "\" fill=\"" + fill.colour.name().toLatin1() + "\"/>\n";
    }
    return svg + "</svg>\n";
}

QImage Smiley(int size)
{
    if (size == 16)
        return SmallSmileyImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    // The face, lit from the upper left.
    QRadialGradient face(QPointF(12.0, 10.0), 20.0);
    face.setColorAt(0.0, QColor(0xFF, 0xF6, 0x80));
    face.setColorAt(0.55, QColor(0xFF, 0xDD, 0x00));
    face.setColorAt(1.0, QColor(0xF0, 0xA8, 0x00));
    const qreal rim = size <= 16 ? 2.0 : 1.4;
    p.setPen(QPen(QColor(0x70, 0x48, 0x00), rim));
    p.setBrush(face);
    // Inset by half the pen, so the stroke's outer side runs from 1 to 31 units whatever the rim
    // width.
    p.drawEllipse(QRectF(1.0 + rim / 2, 1.0 + rim / 2, 30.0 - rim, 30.0 - rim));

    // Eyes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x20, 0x00));
    p.drawEllipse(QRectF(9.5, 8.5, 4.0, 6.5));
    p.drawEllipse(QRectF(18.5, 8.5, 4.0, 6.5));

    // The smile.
    QPainterPath smile;
    smile.moveTo(8.0, 19.0);
    // The curve does not reach its control points: the mouth is lowest at about y = 23.9, not
    // 25.5.
    smile.cubicTo(11.0, 25.5, 21.0, 25.5, 24.0, 19.0);
    p.setPen(QPen(QColor(0x30, 0x20, 0x00), size <= 16 ? 3.0 : 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
    // Painting must be finished before the image is converted.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace virel::pictures
