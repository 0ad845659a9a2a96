#pragma once

#include <cstdint>

namespace virel {

// The one format the cue output runs in: every cue is converted to it once, when it is decoded,
// so starting a cue only hands over samples.
struct CueFormat {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 1;
    static constexpr int kBytesPerFrame = 2; // signed 16-bit, native byte order
    // 64 frames is about 1.5 ms. A new cue waits for the device's next buffer and then plays
    // through it, and SDL lets two buffers drain at every close: at 512 frames a tone sounded
    // 17 ms after its light on an open output and 40 ms when it met a closing one, at 256 the
    // latter still took 21 ms, at 128 both stayed within 15 ms. Through PipeWire's PulseAudio
    // server (a 2.7 ms cycle), SDL's 2.9 ms writes of 128 frames left 2 to 7 gaps of 2 ms in
    // three games with every core busy, several times what a plain client had there; in writes
    // of 64 frames, 0 and 1, as few as the plain client. Buffers this small keep up only because
    // SDL's audio thread runs in real time where allowed; their wake-ups last only while tones
    // come (the output closes a linger after the last). (bench_cue_latency gives the figures,
    // from a recorded sink.)
    static constexpr int kBufferFrames = 64;
};

} // namespace virel
