#pragma once

#include "Pads.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;

namespace virel {

// The client area: the sky picture drawn unscaled from its top-left corner over black, and the
// texts printed on it: the pads' digits and the score's caption. Those texts tell a sighted
// player what the pads' and the score box's names tell a screen reader, so they are no objects
// of their own for it.
class Sky final : public QWidget {
    Q_OBJECT
public:
    explicit Sky(QWidget* parent);

    bool isPrintedText(const QObject* child) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
    std::array<QLabel*, Pads.size() + 1> printed_{}; // the digits, then PUNTOS
};

} // namespace virel
