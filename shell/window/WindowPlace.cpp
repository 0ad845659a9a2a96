#include "WindowPlace.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace virel {

namespace {

class Centred final : public QObject {
public:
    explicit Centred(QWidget& window) : QObject(&window), window_(window) { window_.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::Show) {
            Centre();
        } else if (event->type() == QEvent::Move && window_.isVisible()) {
            // A window manager that insists on its own place wins after a few tries.
            if (window_.pos() == target_)
                tries_ = 0;
            else if (tries_++ < 3)
                window_.move(target_);
        }
        return false;
    }

private:
    void Centre()
    {
        const QScreen* screen = window_.screen();
        if (!screen)
            return;
        QRect frame = window_.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        target_ = frame.topLeft();
        tries_ = 0;
        window_.move(target_);
    }

    QWidget& window_;
    QPoint target_;
    int tries_ = 0;
};

} // namespace

void KeepCentred(QWidget& window)
{
    new Centred(window); // owned by the window
}

} // namespace virel
