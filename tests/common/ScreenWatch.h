#pragma once

// Watches an X display as the player's eyes would: the window a started program maps, what the
// screen shows in it the instant it appears, and each drawing into it after, every picture read
// back from the server itself.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace virel::test {

class ScreenWatch {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to `display`; ok() says whether it could, with the DAMAGE extension.
    explicit ScreenWatch(const std::string& display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &events);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        pidAtom_ = Atom("_NET_WM_PID");
        ok_ = pidAtom_ != XCB_NONE;
    }
    ~ScreenWatch()
    {
        StopFollowing();
        xcb_disconnect(connection_);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool ok() const { return ok_; }

    // Call before starting a program: forgets what earlier programs did on the display.
    void Forget()
    {
        StopFollowing();
        while (auto* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // The first top-level window that `pid` maps before `deadline`, or XCB_NONE. Its picture read
    // at once is what the screen showed as it appeared: the server paints a window as it maps it,
    // and the program can draw only once it has heard of the map.
    xcb_window_t MappedBy(pid_t pid, Clock::time_point deadline)
    {
        while (auto event = Next(deadline)) {
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (!map->override_redirect && PidOf(map->window) == pid)
                return map->window;
        }
        return XCB_NONE;
    }

    // Takes the window manager's part: a window that a program maps is mapped by this watch
    // instead (MapFor). False when a window manager has that part already.
    bool TakeMaps()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const Reply<xcb_generic_error_t> refused(
            xcb_request_check(connection_, xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &events)));
        return !refused;
    }

    // After TakeMaps: maps the first top-level window that `pid` asks to map before `deadline`,
    // and reads its picture at that instant into `picture`, with the server held for this watch
    // alone meanwhile: exactly what the screen shows as the window appears, before the program
    // can draw anything. XCB_NONE when no window came.
    xcb_window_t MapFor(pid_t pid, Clock::time_point deadline, std::vector<uint8_t>& picture)
    {
        while (auto event = Next(deadline)) {
            if ((event->response_type & 0x7F) != XCB_MAP_REQUEST)
                continue;
            const xcb_window_t window = reinterpret_cast<const xcb_map_request_event_t*>(event.get())->window;
            if (PidOf(window) != pid) {
                xcb_map_window(connection_, window);
                continue;
            }
            xcb_grab_server(connection_);
            xcb_map_window(connection_, window);
            picture = Picture(window);
            xcb_ungrab_server(connection_);
            xcb_flush(connection_);
            return window;
        }
        return XCB_NONE;
    }

    // From now on Drawn() waits for drawing into `window`.
    void Follow(xcb_window_t window)
    {
        StopFollowing();
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(connection_);
    }

    // Whether the followed window was drawn into, since Follow or the last Drawn, before `until`.
    bool Drawn(Clock::time_point until)
    {
        while (auto event = Next(until)) {
            if ((event->response_type & 0x7F) == damageEvent_) {
                xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
                xcb_flush(connection_);
                return true;
            }
        }
        return false;
    }

    // The window's width in pixels, the length of a row of its Picture(); 0 when it is gone.
    int Width(xcb_window_t window)
    {
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        return geometry ? geometry->width : 0;
    }

    // What the screen shows of the window now, four bytes a pixel on a 24-bit screen; empty once
    // the window is gone.
    std::vector<uint8_t> Picture(xcb_window_t window)
    {
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (!geometry)
            return {};
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
            nullptr));
        if (!image)
            return {};
        const uint8_t* data = xcb_get_image_data(image.get());
        std::vector<uint8_t> picture(data, data + xcb_get_image_data_length(image.get()));
        // The fourth byte of a pixel is no colour.
        for (std::size_t i = 3; i < picture.size(); i += 4)
            picture[i] = 0;
        return picture;
    }

    // The share of black pixels in a picture.
    static double BlackShare(const std::vector<uint8_t>& picture)
    {
        if (picture.size() < 4)
            return 0.0;
        std::size_t black = 0;
        for (std::size_t i = 0; i + 3 < picture.size(); i += 4)
            black += picture[i] == 0 && picture[i + 1] == 0 && picture[i + 2] == 0;
        return static_cast<double>(black) / static_cast<double>(picture.size() / 4);
    }

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    template <typename T> using Reply = std::unique_ptr<T, Free>;

    Reply<xcb_generic_event_t> Next(Clock::time_point until)
    {
        for (;;) {
            if (auto* event = xcb_poll_for_event(connection_))
                return Reply<xcb_generic_event_t>(event);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(connection_))
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
        }
    }

    void StopFollowing()
    {
        if (damage_ == XCB_NONE)
            return;
        xcb_damage_destroy(connection_, damage_);
        xcb_flush(connection_);
        damage_ = XCB_NONE;
    }

    xcb_atom_t Atom(const char* name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::string(name).size()), name), nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    pid_t PidOf(xcb_window_t window)
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return 0;
        return static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t pidAtom_ = XCB_NONE;
    xcb_damage_damage_t damage_ = XCB_NONE;
    uint8_t damageEvent_ = 0;
    bool ok_ = false;
};

} // namespace virel::test
