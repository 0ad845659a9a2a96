#include "WindowPlace.h"

#include "NotMovable.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace virel {

namespace {

// The place is that of the whole framed window, decorations included, as the player sees it. A
// window manager frames the window only after it is shown, and says nothing when it does: the
// first paint, which follows the framing, and each move centre again with the frame as it then
// is. Without a window manager there is no frame, and the window itself is centred.
class Centred final : public QObject {
public:
    explicit Centred(QWidget& window) : QObject(&window), window_(window) { window_.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            tries_ = 0;
            Centre();
            break;
        case QEvent::Move:
        case QEvent::Paint:
            if (window_.isVisible())
                ComeBack();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The platform window knows the frame as soon as the window manager has made it.
    QRect Frame() const
    {
        const QWindow* handle = window_.windowHandle();
        return handle ? handle->frameGeometry() : window_.frameGeometry();
    }

    QPoint Target() const
    {
        QRect frame = Frame();
        if (const QScreen* screen = window_.screen())
            frame.moveCenter(screen->availableGeometry().center());
        return frame.topLeft();
    }

    // A window manager that insists on its own place wins after a few tries; a move to another
    // place, or a frame of another size, is a new request and is put back again.
    void ComeBack()
    {
        const QPoint at = Frame().topLeft();
        const QPoint target = Target();
        if (at == target) {
            tries_ = 0;
            return;
        }
        if (at != refusedAt_ || target != refusedTarget_) {
            tries_ = 0;
            refusedAt_ = at;
            refusedTarget_ = target;
        }
        if (tries_++ < 3)
            Centre();
    }

    // The client is placed by the platform window's own frame margins, the ones Frame() reads:
    // the widget's copy of them can still be empty just after the window manager framed it, and
    // a move by that copy would put the client, not the frame, in the middle.
    void Centre()
    {
        const QWindow* handle = window_.windowHandle();
        const QMargins frame = handle ? handle->frameMargins() : QMargins();
        window_.setGeometry(QRect(Target() + QPoint(frame.left(), frame.top()), window_.size()));
    }

    QWidget& window_;
    int tries_ = 0;
    QPoint refusedAt_;
    QPoint refusedTarget_;
};

} // namespace

void KeepCentred(QWidget& window)
{
    TellNotMovable(window);
    new Centred(window); // owned by the window
}

} // namespace virel
