#pragma once

#include <cstdint>

namespace virel {

// The one format the cue output runs in: every cue is converted to it once, when it is decoded,
// so starting a cue only hands over samples.
struct CueFormat {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 1;
    static constexpr int kBytesPerFrame = 2; // signed 16-bit, native byte order
    // 128 frames is about 2.9 ms. A new cue waits for the device's next buffer and then plays
    // through it, and SDL lets two buffers drain at every close: at 512 frames a tone sounded
    // 17 ms after its light on an open output and 40 ms when it met a closing one, at 256 the
    // latter still took 21 ms; at 128 both stay within 15 ms. What made 128 frames crackle was
    // SDL's audio thread at normal priority, now in real time where allowed; and the cost of its
    // wake-ups, about 1,400 a second, now lasts only while tones come (the output closes a
    // linger after the last). (bench_cue_latency gives the figures, from a recorded sink.)
    static constexpr int kBufferFrames = 128;
};

} // namespace virel
