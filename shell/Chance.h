#pragma once

#include <cstdint>

namespace virel {

// The time of day as seconds since midnight, in single precision.
class TimeOfDay {
public:
    virtual ~TimeOfDay() = default;
    virtual float SecondsSinceMidnight() const = 0;
};

class SystemTimeOfDay final : public TimeOfDay {
public:
    float SecondsSinceMidnight() const override;
};

// A reseedable generator of numbers in [0, 1).
class Randomness {
public:
    virtual ~Randomness() = default;
    virtual void Reseed(float seed) = 0;
    virtual float Next() = 0;
};

// Every bit of the seed reaches the result: two seeds a hundredth of a second apart give
// unrelated numbers.
class MixedRandomness final : public Randomness {
public:
    void Reseed(float seed) override;
    float Next() override;

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

} // namespace virel
