#pragma once

#include <thread>

namespace virel {

// Reads fontconfig's configuration and cache on a thread of its own while the program connects
// to the display, so that the first frame's text does not wait for it. Joined before the first
// window is built.
class FontWarmUp {
public:
    FontWarmUp();
    void join();

private:
    std::thread thread_;
};

} // namespace virel
