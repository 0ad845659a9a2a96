#pragma once

// What the sound server's null sink played, read from its monitor (parec) a few milliseconds at a
// time on a thread of the bench's, with the moment each block arrived: the null sink runs on the
// process's clock, so the arrivals map the recording onto it.

#include "Child.h"
#include "Cues.h"

#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace cue_latency {

class Recording {
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    bool running() const;

    // The sample index played at a moment of the process's clock: from the blocks that arrived
    // within two seconds of it, the earliest arrivals but a few (a block arrives a little after its
    // last sample was played; a sound server that rewinds may shift the count over a game).
    double indexAt(Clock::time_point at) const;
    Samples samples() const;

private:
    std::optional<Child> parec_;
    std::thread reading_;
    mutable std::mutex mutex_;
    Samples samples_;
    std::vector<std::pair<double, std::size_t>> arrivals_;
};

} // namespace cue_latency
