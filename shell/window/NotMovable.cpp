#include "NotMovable.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace virel {

namespace {

// The Motif window manager hints, the one word on moving that managers read from a client: five
// 32-bit fields, the first saying which of the next two count. _NET_WM_ALLOWED_ACTIONS is the
// manager's own answer, written by it for pagers and task bars, and not the client's to set.
constexpr char kHintsName[] = "_MOTIF_WM_HINTS";
constexpr std::size_t kHintFields = 5;
constexpr std::uint32_t kFunctionsGiven = 1u << 0;
constexpr std::uint32_t kAllFunctionsBut = 1u << 0; // the functions named are the ones left out
constexpr std::uint32_t kMove = 1u << 2;

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Qt has written the hints from the window's flags (frame, title, close box); only the move is
// taken from them, so the frame and its buttons stay as they are.
void LeaveOutMove(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t hints = InternAtom(connection, kHintsName);
    if (hints == XCB_ATOM_NONE)
        return;
    std::array<std::uint32_t, kHintFields> fields{};
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, hints, hints, 0, kHintFields),
                               nullptr),
        &std::free);
    if (reply && reply->format == 32) {
        const auto given = std::min<std::size_t>(xcb_get_property_value_length(reply.get()) / 4, kHintFields);
        std::memcpy(fields.data(), xcb_get_property_value(reply.get()), given * 4);
    }
    if (!(fields[0] & kFunctionsGiven)) {
        fields[0] |= kFunctionsGiven;
        fields[1] = kAllFunctionsBut | kMove;
    } else if (fields[1] & kAllFunctionsBut) {
        fields[1] |= kMove;
    } else {
        fields[1] &= ~kMove;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, hints, hints, 32, kHintFields, fields.data());
    xcb_flush(connection);
}

// The X display's connection when the windows are X11 windows. Qt's offscreen platform answers
// to the X11 interface too, with no connection and window ids of its own.
xcb_connection_t* X11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Managers read the hints when they take the window on, at each map: the show event comes after
// the platform window exists and before it is mapped.
class NotMovable final : public QObject {
public:
    explicit NotMovable(QWidget& window) : QObject(&window), window_(window) { window_.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            if (xcb_connection_t* connection = X11Connection()) {
                if (const QWindow* handle = window_.windowHandle())
                    LeaveOutMove(connection, static_cast<xcb_window_t>(handle->winId()));
            }
        }
        return false;
    }

private:
    QWidget& window_;
};

} // namespace

void TellNotMovable(QWidget& window)
{
    new NotMovable(window); // owned by the window
}

} // namespace virel
