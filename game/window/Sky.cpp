#include "Sky.h"

#include "DesignLabel.h"
#include "DesignPalette.h"
#include "PadLabel.h"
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
    for (std::size_t i = 0; i < Pads.size(); ++i) {
        const Pad& pad = Pads[i];
        printed_[i] = DesignLabel(this, QString(pad.digit), {pad.printedLeft, DigitTop, DigitWidth, DigitHeight}, digits,
                                  ShownColour(pad.printedColour));
    }

    // In the design's text colour, black, which reads over the bright sky whatever the desktop's theme.
    QLabel* puntos = DesignLabel(this, QStringLiteral("PUNTOS"), {1680, 1335, 1125, 360}, DesignFont(9.75, true),
                                 DesignPalette().color(QPalette::WindowText));
    puntos->setFrameShape(QFrame::Box);
    puntos->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    printed_.back() = puntos;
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
