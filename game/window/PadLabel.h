#pragma once

#include "Pads.h"

#include <QLabel>

namespace virel {

inline QColor ShownColour(Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

// A pad: an opaque label with a thin border whose back colour the game sets. A double click
// gives one Click and one DblClick. A screen reader meets it as a button, whose description
// says when it is lit.
class PadLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PadLabel(QWidget* parent = nullptr);
    void setBackColor(const QColor& colour);
    QColor backColor() const { return colour_; }
    // What a click does, for a player who presses the pad without a mouse.
    void click() { emit Click(); }

signals:
    void Click();
    void DblClick();
    void backColorChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QColor colour_{0, 0, 0};
    bool pressed_ = false;
};

} // namespace virel
