#pragma once

#include <cstdint>

namespace virel {

// The one format the cue output runs in: every cue is converted to it once, when it is decoded,
// so starting a cue only hands over samples.
struct CueFormat {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 1;
    static constexpr int kBytesPerFrame = 2; // signed 16-bit, native byte order
};

} // namespace virel
