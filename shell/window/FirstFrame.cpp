#include "FirstFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSysInfo>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace virel {

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// Whether the window's pixels are the bytes of a QImage::Format_RGB32 row as they are in memory.
bool TakesRgb32(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth)
{
    if (depth != 24)
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (littleEndian != (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST))
        return false;
    bool wordPixels = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        wordPixels = wordPixels || (format.data->depth == depth && format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32);
    if (!wordPixels)
        return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == attributes->visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000
                           && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}

// Puts the picture into a new pixmap of the window's depth, in strips that fit a request.
xcb_pixmap_t Upload(xcb_connection_t* connection, xcb_window_t window, const QImage& picture)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const auto width = static_cast<std::uint16_t>(picture.width());
    const auto height = static_cast<std::uint16_t>(picture.height());
    xcb_create_pixmap(connection, 24, pixmap, window, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    const auto stride = static_cast<std::size_t>(picture.bytesPerLine());
    // The request's length is counted in 4-byte words; its header takes 24 bytes.
    const std::size_t room = std::size_t(xcb_get_maximum_request_length(connection)) * 4 - 24;
    const int rowsPerStrip = static_cast<int>(std::max<std::size_t>(1, room / stride));
    for (int top = 0; top < picture.height(); top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, picture.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(top), 0, 24, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(rows)),
                      picture.constScanLine(top));
    }
    xcb_free_gc(connection, gc);
    return pixmap;
}

// Drops the background at the window's first paint of its own, which keeps it up to date from
// then on as it always did.
class UntilPainted final : public QObject {
public:
    UntilPainted(QWidget& window, xcb_connection_t* connection)
        : QObject(&window), window_(window), connection_(connection), id_(static_cast<xcb_window_t>(window.winId()))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && window_.isVisible() && window_.winId() == id_) {
            const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
            xcb_change_window_attributes(connection_, id_, XCB_CW_BACK_PIXMAP, &none);
            window_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    xcb_connection_t* connection_;
    xcb_window_t id_;
};

} // namespace

void FirstFrameAtMap(QWidget& window)
{
    // Other platforms may answer for X11 too (offscreen does, for its own use), but only the
    // X11 platform's windows are X windows on its connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() || window.isVisible())
        return;
    // Drawn first: that also lays the window out at the size it will have on the screen.
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    // A background is tiled: one of another size would show out of place.
    if (!geometry || geometry->width != picture.width() || geometry->height != picture.height()
        || !TakesRgb32(connection, id, geometry->depth))
        return;
    const xcb_pixmap_t pixmap = Upload(connection, id, picture);
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window holds the pixmap for as long as it is its background.
    xcb_free_pixmap(connection, pixmap);
    new UntilPainted(window, connection); // owned by the window
}

} // namespace virel
