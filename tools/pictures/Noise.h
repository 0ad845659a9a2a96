#pragma once

#include <cstdint>

namespace virel::pictures {

// Smooth 2-D gradient noise from a fixed seed. It uses no library random numbers or
// distributions, so a seed gives the same picture with every compiler and machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}

    // About -1 to 1, continuous in x and y, one lattice cell per unit.
    double Gradient(double x, double y, std::uint32_t layer = 0) const;

    // `octaves` layers, each twice as fine and `gain` times as strong as the one before,
    // scaled back to about -1 to 1.
    double Fractal(double x, double y, int octaves, double gain) const;

private:
    double Corner(std::int32_t ix, std::int32_t iy, double dx, double dy, std::uint32_t layer) const;

    std::uint32_t seed_;
};

} // namespace virel::pictures
