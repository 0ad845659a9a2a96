#pragma once

#include "SoundServer.h"

#include <chrono>

namespace virel {

// What the cue output trades: how soon a tone sounds after its light, against how clean it plays on
// a busy machine and how idle the process is between tones. bench/README.md gives the measurements
// behind each figure (bench_cue_latency measures them again).
struct CuePolicy {
    // Frames SDL hands to the device at a time: a new tone waits for the next buffer, and every close
    // drains two, so small; no smaller than a busy machine keeps up with.
    static constexpr int kBufferFrames = 64;

    // What the sound server holds of the stream, in ms: a tone waits behind it, so the least that
    // plays clean with every core busy on that server.
    static constexpr int HoldMs(PulseServer server)
    {
        switch (server) {
        case PulseServer::PipeWireBefore1:
            return 8;
        case PulseServer::PipeWire1:
            return 6;
        case PulseServer::PulseAudio:
            break;
        }
        return 14;
    }

    // The device stays open this long after the last cue has ended: long enough to bridge a round's
    // dark time and a player's presses, short enough that a waiting box finds the process idle.
    static constexpr std::chrono::milliseconds kLinger{450};

    // SDL's audio thread (and the client library's threads that pass its buffers on) in real time,
    // round robin, at the priority a sound server's own threads take by default: a busy machine
    // cannot delay their buffers, and the server keeps the time it needs.
    static constexpr int kRealtimePriority = 5;
};

} // namespace virel
