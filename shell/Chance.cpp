#include "Chance.h"

#include <QTime>

#include <bit>

namespace virel {

float SystemTimeOfDay::SecondsSinceMidnight() const
{
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

void MixedRandomness::Reseed(float seed)
{
    state_ = std::bit_cast<std::uint32_t>(seed) * 0x9E3779B97F4A7C15ULL;
}

float MixedRandomness::Next()
{
    // splitmix64: a full-avalanche mix of the state.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // 24 bits fill a float's mantissa exactly, so the result is below 1.
    return static_cast<float>(z >> 40) * 0x1.0p-24f;
}

} // namespace virel
