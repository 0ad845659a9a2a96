#include "PadLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace virel {

PadLabel::PadLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PadLabel::setBackColor(const QColor& colour)
{
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
    // A pad is dark when it is black; the change reaches the accessibility bus.
    setAccessibleDescription(colour_ == QColor(Qt::black) ? QString() : QStringLiteral("encendido"));
    emit backColorChanged(colour_);
}

void PadLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    // A thin fixed border, drawn inside the label.
    QPen pen(QColor(0, 0, 0));
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PadLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void PadLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release over the pad.
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    pressed_ = false;
}

void PadLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    pressed_ = false;
}

} // namespace virel
