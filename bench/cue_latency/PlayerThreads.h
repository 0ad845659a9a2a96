#pragma once

// The cue player's threads as the bench sees them from inside the process: their wake-ups and CPU
// over a span, and the scheduling SDL's audio thread got.

#include "../common/ProcStats.h"
#include "Cues.h"

#include <sys/types.h>

#include <string>

namespace cue_latency {

// Wake-ups and CPU time of the process's threads but the bench's own (its main thread, which
// stands for the game's, and the recording's reader). Threads that ended meanwhile take their
// counts with them; the bench reads the counts before any thread of the player ends (the output
// closes only after its linger).
struct Span {
    explicit Span(pid_t recorder);
    double wakeupsPerSecond() const;
    double cpuPercent() const;
    double seconds() const;

    pid_t recorder;
    Clock::time_point start;
    bench::Activity before;
};

// The scheduling of SDL's audio thread, if one runs: "SCHED_RR 20", "SCHED_OTHER nice 0".
std::string AudioThreadScheduling();

} // namespace cue_latency
