#pragma once

#include <thread>

namespace virel {

// Reads fontconfig's configuration and cache on a thread of its own while the program connects
// to the display, so that the first frame's text does not wait for it. Joined before the first
// window is built.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp(); // joins too: a start ended early (GraphicalApplication.h) still waits for it
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    void join();

private:
    std::thread thread_;
};

} // namespace virel
