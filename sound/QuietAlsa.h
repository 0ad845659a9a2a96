#pragma once

namespace virel {

// Keeps the ALSA library from printing its errors while this lives: on a machine without a sound
// card SDL's ALSA back end would otherwise leave "ALSA lib ... cannot find card" lines on stderr.
// The library is loaded under the name SDL loads it by, so SDL finds it with our handler already
// set; where it is not installed there is nothing to quieten.
class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void* library_;
};

} // namespace virel
