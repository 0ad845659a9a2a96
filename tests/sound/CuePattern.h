#pragma once

// A recognisable cue: pseudo-random, one sequence per seed, and no sample is zero, so where it
// starts and stops in the output is plain, and so is any silence inside it. Multiples of 256
// survive 8-bit files exactly. Shared by the cue player's tests and the cue latency bench.

#include <cstdint>
#include <vector>

namespace virel::test {

inline std::vector<std::int16_t> Pattern(int frames, std::uint32_t seed)
{
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    std::uint32_t x = seed * 2654435761u;
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        const int level = static_cast<int>((x >> 24) % 120) - 60;
        v = static_cast<std::int16_t>(256 * (level == 0 ? 1 : level));
    }
    return s;
}

} // namespace virel::test
