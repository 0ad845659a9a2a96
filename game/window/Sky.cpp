#include "Sky.h"

#include "DesignLabel.h"
#include "DesignPalette.h"
#include "Pictures.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace virel {

Sky::Sky(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Px(5445), Px(2040));

    const QFont digits = DesignFont(12, true);
    printed_[0] = DesignLabel(this, QStringLiteral("1"), {1590, 840, 165, 300}, digits, QColor(0xFF, 0x00, 0x00));
    printed_[1] = DesignLabel(this, QStringLiteral("2"), {2310, 840, 165, 300}, digits, QColor(0xFF, 0xFF, 0x00));
    printed_[2] = DesignLabel(this, QStringLiteral("3"), {3030, 840, 165, 300}, digits, QColor(0x00, 0x00, 0xFF));
    printed_[3] = DesignLabel(this, QStringLiteral("4"), {3780, 840, 165, 300}, digits, QColor(0x00, 0xC0, 0x00));

    // In the design's text colour, black, which reads over the bright sky whatever the desktop's theme.
    QLabel* puntos = DesignLabel(this, QStringLiteral("PUNTOS"), {1680, 1335, 1125, 360}, DesignFont(9.75, true),
                                 DesignPalette().color(QPalette::WindowText));
    puntos->setFrameShape(QFrame::Box);
    puntos->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    printed_[4] = puntos;
}

bool Sky::isPrintedText(const QObject* child) const
{
    return std::find(printed_.begin(), printed_.end(), child) != printed_.end();
}

void Sky::paintEvent(QPaintEvent*)
{
    // Loaded for the screen the window is on, so that it stays sharp at any scale.
    if (picture_.isNull() || picture_.devicePixelRatio() != devicePixelRatioF())
        picture_ = SharpPicture(QStringLiteral(":/pictures/sky.png"), QStringLiteral(":/pictures/sky@2x.png"),
                                QSize(465, 444), devicePixelRatioF());
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, picture_);
}

} // namespace virel
