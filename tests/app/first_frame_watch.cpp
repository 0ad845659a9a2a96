// Starts the program given on the X display that DISPLAY names, which has no window manager, and
// maps its window itself, reading it back from the server at that very instant, before the
// program can draw: the sky and the pads must be there, not a black window (a black screen would
// be black all over; the game's own picture has black only in its dark pads). Says what it saw;
// exits 0 when so, 1 otherwise.
// usage: first_frame_watch <program>
#include "ScreenWatch.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using virel::test::ScreenWatch;

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (argc != 2 || !display) {
        std::fputs("usage: DISPLAY=:N first_frame_watch <program>\n", stderr);
        return 2;
    }
    ScreenWatch screen(display);
    if (!screen.ok() || !screen.TakeMaps()) {
        std::printf("FAIL: cannot watch the display %s (no DAMAGE extension, or a window manager?)\n", display);
        return 1;
    }
    pid_t game = 0;
    char* const args[] = {argv[1], nullptr};
    if (posix_spawn(&game, argv[1], nullptr, nullptr, args, environ) != 0) {
        std::printf("FAIL: cannot start %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> appeared;
    const xcb_window_t window = screen.MapFor(game, ScreenWatch::Clock::now() + std::chrono::seconds(20), appeared);
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);

    if (window == XCB_NONE || appeared.empty()) {
        std::puts("FAIL: the program showed no window within 20 s");
        return 1;
    }
    const double black = ScreenWatch::BlackShare(appeared);
    std::printf("the window as it appeared: %.0f%% black\n", 100.0 * black);
    if (black > 0.5) {
        std::puts("FAIL: the window appeared black, without the sky and the pads");
        return 1;
    }
    return 0;
}
