#include "AboutPicture.h"

#include "Pads.h"
#include "Sky.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace virel::pictures {

namespace {


constexpr QSize PadSize{41, 33};
constexpr int PadTop = 7;
constexpr int PadStep = 40;

void Pad(QPainter& p, const QRect& box, QColor colour)
{
    // A soft drop shadow lifts the pad off the sky.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 30, 80, 70));
    p.drawRoundedRect(QRectF(box).translated(1.5, 2.0), 4.0, 4.0);

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, colour.lighter(135));
    fill.setColorAt(0.45, colour);
    fill.setColorAt(1.0, colour.darker(135));
    p.setBrush(fill);
    p.setPen(QPen(Qt::black, 1.0));
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);

    // A gloss along the top edge.
    QLinearGradient gloss(box.topLeft(), QPoint(box.left(), box.top() + box.height() / 2));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(box).adjusted(2.5, 2.0, -2.5, -box.height() / 2.0), 3.0, 3.0);
}

} // namespace

QImage AboutPicture(int scale)
{
    // The strip comes from the right-hand part of the sky, which the main window never shows.
    QImage image = Sky(AboutSize, QPoint(SkySize.width() - AboutSize.width() - 20, 60), scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const int left = (AboutSize.width() - PadSize.width()) / 2;
    // Pad 1 to 4 in the colours they light up in during a game.
    for (std::size_t i = 0; i < Pads.size(); ++i)
        Pad(p, QRect(QPoint(left, PadTop + static_cast<int>(i) * PadStep), PadSize), QColor(Pads[i].lit.red, Pads[i].lit.green, Pads[i].lit.blue));

    // A thin sunken frame, like a picture set into the dialog.
    p.resetTransform();
    const int w = image.width();
    const int h = image.height();
    const QColor shadow(128, 128, 128);
    p.fillRect(0, 0, w, scale, shadow);
    p.fillRect(0, 0, scale, h, shadow);
    p.fillRect(0, h - scale, w, scale, Qt::white);
    p.fillRect(w - scale, scale, scale, h - scale, Qt::white);
    p.end();
    return image;
}

} // namespace virel::pictures
