#pragma once

// The server's own cleanness, as a yardstick for a row: a plain client (pacat) plays
// kReferenceSeconds of noise in one stream with the stream settings the player chose (they are
// in the environment once a player was made), its thread at the audio thread's real-time priority
// where the bench may give it, recorded as the games were. A dropout or an underrun here is the
// server's or the machine's.

#include "Recording.h"

#include <functional>

namespace cue_latency {

constexpr int kReferenceSeconds = 60;

struct Reference {
    int dropouts = -1;  // -1: not measured (nothing recorded, or pacat did not play)
    int underruns = -1; // -1: the server cannot tell
    bool realtime = false;
};

// `underruns` counts the server's so far (none: it cannot tell).
Reference PlayReference(const Recording& recording, const std::function<int()>& underruns);

} // namespace cue_latency
