/*
 * Makes plain-text labels placed in twips: the factory only allocates the label under its parent
 * and leaves the rest to the set-up function, so labels made elsewhere come out the same.
 */
#include "DesignLabel.h"

#include "Twips.h"

#include <QLabel>

namespace virel {

QLabel* DesignLabel(QWidget* parent, const QString& text, QRect twips, const QFont& font, std::optional<QColor> colour)
{
    auto* label = new QLabel(parent);
    SetUpDesignLabel(*label, text, twips, font, colour);
    return label;
}

void SetUpDesignLabel(QLabel& label, const QString& text, QRect twips, const QFont& font, std::optional<QColor> colour)
{
    label.setText(text);
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    if (colour) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, *colour);
        palette.setColor(QPalette::Text, *colour);
        label.setPalette(palette);
    }
    // One side of zero is enough to ignore both; adjustSize measures the text in its font, so both
    // are set before this.
    if (twips.width() <= 0 || twips.height() <= 0) {
        label.move(Px(twips.x()), Px(twips.y()));
        label.adjustSize();
    } else {
        label.setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }
}

} // namespace virel
