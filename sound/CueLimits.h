#pragma once

#include <cstdint>

namespace virel {

// The wave files the player takes as cues: a sample rate that real files have and a length fit for
// a cue. Anything beyond gives silence, decided before the sound is read or converted: a file
// whose rate field says 3 Hz would otherwise decode to hours of sound and gigabytes of memory.
struct CueLimits {
    static constexpr std::uint64_t kMinRate = 8000;
    static constexpr std::uint64_t kMaxRate = 192000;
    static constexpr std::uint64_t kMaxSeconds = 30;

    static constexpr bool RateFits(std::uint64_t rate) { return rate >= kMinRate && rate <= kMaxRate; }
    static constexpr bool LengthFits(std::uint64_t frames, std::uint64_t rate) { return frames <= kMaxSeconds * rate; }
};

} // namespace virel
