// Watches what a nested Wayland compositor shows, frame by frame, through the window it draws its
// output into on a private X display (DISPLAY): each frame it puts there is read back at once.
//   compositor_watch appear <output window> <desktop file>
//     Reads the desktop into the file, says "ready", and then waits for a window to appear on it
//     and settle (nothing drawn for 1.5 s). The first frame that shows it must already be its
//     settled picture, not a blank or black window drawn over later. Tells the place of what
//     appeared; exits 0 when so, 1 otherwise.
//   compositor_watch box <output window> <desktop file>
//     Tells the place of what the output shows over the desktop now, as WxH+X+Y.
//   compositor_watch change <output window> [command...]
//     Runs the command, then waits up to 10 s for the output to change and settle (0.5 s); exits
//     1 when it did not change.
//   compositor_watch pads <output window> <count> [command...]
//     Runs the command once the watch is ready, then prints the digits of the next <count> pads
//     the game lights, as it lights them (short when none lights for 10 s).
#include "ScreenWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using virel::test::ScreenWatch;
using Picture = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

bool SamePixel(const Picture& a, const Picture& b, std::size_t pixel)
{
    return a[pixel * 4] == b[pixel * 4] && a[pixel * 4 + 1] == b[pixel * 4 + 1] && a[pixel * 4 + 2] == b[pixel * 4 + 2];
}

// Where two pictures of the output, `width` pixels wide, differ.
Box Differences(const Picture& a, const Picture& b, int width)
{
    Box box{width, 0, -1, -1};
    box.top = static_cast<int>(a.size() / 4);
    if (a.size() != b.size())
        return {};
    for (std::size_t pixel = 0; pixel < a.size() / 4; ++pixel) {
        if (SamePixel(a, b, pixel))
            continue;
        const int x = static_cast<int>(pixel % static_cast<std::size_t>(width)), y = static_cast<int>(pixel) / width;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}

bool Black(const Picture& picture, std::size_t pixel)
{
    return picture[pixel * 4] == 0 && picture[pixel * 4 + 1] == 0 && picture[pixel * 4 + 2] == 0;
}

// The shares of the box's pixels that differ between pictures `a` and `b`, and of those that are
// missing in `a`: black there, or still the `desktop`, where `b` has something else.
struct Shares {
    double unlike = 0, missing = 0;
};
Shares Compare(const Picture& a, const Picture& b, const Picture& desktop, int width, const Box& box)
{
    std::size_t unlike = 0, missing = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const auto pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (SamePixel(a, b, pixel))
                continue;
            ++unlike;
            missing += (Black(a, pixel) && !Black(b, pixel)) || SamePixel(a, desktop, pixel);
        }
    }
    const double all = static_cast<double>(box.width()) * box.height();
    return {static_cast<double>(unlike) / all, static_cast<double>(missing) / all};
}

void Print(const char* what, const Box& box)
{
    std::printf("%s %dx%d+%d+%d", what, box.width(), box.height(), box.left, box.top);
}

bool Run(char** command)
{
    if (!command[0])
        return true;
    pid_t pid = 0;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
        std::printf("FAIL: cannot run %s\n", command[0]);
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

int Appear(ScreenWatch& screen, xcb_window_t output, int width, const char* desktopFile)
{
    const Picture desktop = screen.Picture(output);
    std::ofstream(desktopFile, std::ios::binary).write(reinterpret_cast<const char*>(desktop.data()),
                                                       static_cast<std::streamsize>(desktop.size()));
    screen.Follow(output);
    std::puts("ready");
    std::fflush(stdout);
    // Every frame, until the output has settled: only then is it known where the window is, and
    // what the pointer alone changed can be told from the window's first frame.
    std::vector<Picture> frames;
    const auto deadline = ScreenWatch::Clock::now() + 20s;
    auto changed = ScreenWatch::Clock::now();
    while (ScreenWatch::Clock::now() < deadline) {
        if (!screen.Drawn(frames.empty() ? deadline : changed + 1500ms)) {
            if (!frames.empty())
                break;
            continue;
        }
        Picture now = screen.Picture(output);
        if (now.size() != desktop.size() || (frames.empty() && Differences(now, desktop, width).empty()))
            continue;
        if (frames.empty() || now != frames.back()) {
            frames.push_back(std::move(now));
            changed = ScreenWatch::Clock::now();
        }
    }
    if (frames.empty()) {
        std::puts("FAIL: nothing appeared on the compositor's output within 20 s");
        return 1;
    }
    const Picture& last = frames.back();
    const Box box = Differences(last, desktop, width);
    if (box.empty()) {
        std::puts("FAIL: what appeared went again");
        return 1;
    }
    // The window's first frame: the first in which most of its place is no longer the desktop.
    const Picture* first = &last;
    for (const Picture& frame : frames) {
        if (Compare(frame, desktop, desktop, width, box).unlike > 0.5) {
            first = &frame;
            break;
        }
    }
    const Shares first_shares = Compare(*first, last, desktop, width, box);
    Print("appeared", box);
    std::printf("; its first frame: %.1f%% unlike its settled picture, %.1f%% of it missing (black or desktop)\n",
                100.0 * first_shares.unlike, 100.0 * first_shares.missing);
    // Its first frame may still have the frame of a window not yet given the keyboard, in other
    // colours: only what is missing counts.
    if (first_shares.missing > 0.05) {
        std::puts("FAIL: the window appeared first as another picture than its own (blank, black or unfinished)");
        return 1;
    }
    return 0;
}

// The lit colours of the pads 1 to 4, as the window paints them; a lit pad covers well over
// kLitPixels of its colour, and nothing else on the output does.
constexpr uint8_t kLit[4][3] = {{0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}};
constexpr int kLitPixels = 400;

int LitPad(const Picture& picture)
{
    int count[4] = {};
    for (std::size_t i = 0; i + 3 < picture.size(); i += 4) {
        // Pixels as the X server holds them on a little-endian 24-bit screen: blue, green, red.
        for (int pad = 0; pad < 4; ++pad)
            count[pad] += picture[i + 2] == kLit[pad][0] && picture[i + 1] == kLit[pad][1] && picture[i] == kLit[pad][2];
    }
    for (int pad = 0; pad < 4; ++pad) {
        if (count[pad] >= kLitPixels)
            return pad + 1;
    }
    return 0;
}

int BoxNow(ScreenWatch& screen, xcb_window_t output, int width, const char* desktopFile)
{
    std::ifstream file(desktopFile, std::ios::binary);
    const Picture desktop{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const Box box = Differences(screen.Picture(output), desktop, width);
    if (box.empty()) {
        std::puts("FAIL: the output shows nothing over the desktop");
        return 1;
    }
    Print("shows", box);
    std::puts("");
    return 0;
}

int Change(ScreenWatch& screen, xcb_window_t output, char** command)
{
    screen.Follow(output);
    const Picture before = screen.Picture(output);
    if (!Run(command))
        return 1;
    const auto deadline = ScreenWatch::Clock::now() + 10s;
    bool changed = false;
    while (ScreenWatch::Clock::now() < deadline + 10s && screen.Drawn(changed ? ScreenWatch::Clock::now() + 500ms : deadline))
        changed = changed || screen.Picture(output) != before;
    return changed ? 0 : 1;
}

int Pads(ScreenWatch& screen, xcb_window_t output, int count, char** command)
{
    screen.Follow(output);
    int lit = LitPad(screen.Picture(output));
    if (!Run(command))
        return 1;
    // Each frame the compositor shows is read: a pad goes dark between two lightings, even of the
    // same pad, for longer than a frame.
    std::string shown;
    auto quiet = ScreenWatch::Clock::now();
    while (static_cast<int>(shown.size()) < count && ScreenWatch::Clock::now() - quiet < 10s) {
        if (!screen.Drawn(quiet + 10s))
            break;
        const int now = LitPad(screen.Picture(output));
        if (now != 0 && now != lit) {
            shown += static_cast<char>('0' + now);
            quiet = ScreenWatch::Clock::now();
        }
        lit = now;
    }
    std::puts(shown.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    const std::string mode = argc > 2 ? argv[1] : "";
    if (!display || !(((mode == "appear" || mode == "box") && argc == 4) || mode == "change" || (mode == "pads" && argc >= 4))) {
        std::fputs("usage: DISPLAY=:N compositor_watch appear|box <output window> <desktop file>\n"
                   "       DISPLAY=:N compositor_watch change <output window> [command...]\n"
                   "       DISPLAY=:N compositor_watch pads <output window> <count> [command...]\n",
                   stderr);
        return 2;
    }
    ScreenWatch screen(display);
    const auto output = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const int width = screen.ok() ? screen.Width(output) : 0;
    if (!screen.ok() || width <= 0) {
        std::printf("FAIL: cannot watch the window %s on the display %s\n", argv[2], display);
        return 1;
    }
    if (mode == "appear")
        return Appear(screen, output, width, argv[3]);
    if (mode == "box")
        return BoxNow(screen, output, width, argv[3]);
    if (mode == "change")
        return Change(screen, output, argv + 3);
    return Pads(screen, output, std::atoi(argv[3]), argv + 4);
}
