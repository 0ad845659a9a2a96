/*
 * Makes repeatable noise by hashing lattice points instead of drawing random numbers. Fractal adds
 * up layers of Gradient, which blends the pull of the four surrounding lattice corners. The seed
 * is the only state, so the order of calls does not affect the result.
 */
#include "Noise.h"

#include <cmath>

namespace virel::pictures {

namespace {

std::uint32_t Mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

double Fade(double t)
{
    // Maps 0, 0.5 and 1 to themselves with zero slope and curvature at both ends, so neighbouring
    // cells join without a visible seam.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Sixteen evenly spread unit gradients.
constexpr double GradX[16] = {1.0, 0.9239, 0.7071, 0.3827, 0.0, -0.3827, -0.7071, -0.9239,
                              -1.0, -0.9239, -0.7071, -0.3827, 0.0, 0.3827, 0.7071, 0.9239};
constexpr double GradY[16] = {0.0, 0.3827, 0.7071, 0.9239, 1.0, 0.9239, 0.7071, 0.3827,
                              0.0, -0.3827, -0.7071, -0.9239, -1.0, -0.9239, -0.7071, -0.3827};

} // namespace

double Noise::Corner(std::int32_t ix, std::int32_t iy, double dx, double dy, std::uint32_t layer) const
{
    // Nested hashing keeps (1, 2) and (2, 1) apart; negative coordinates simply wrap as unsigned.
    const std::uint32_t h = Mix(seed_ + Mix(static_cast<std::uint32_t>(ix) * 0x9e3779b1U
                                            + Mix(static_cast<std::uint32_t>(iy) + layer * 0x85ebca6bU)));
    const unsigned k = h & 15U;
    return GradX[k] * dx + GradY[k] * dy;
}

double Noise::Gradient(double x, double y, std::uint32_t layer) const
{
    // A cast alone would round towards zero. For x = -0.3, floor gives cell -1 and dx = 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const double dx = x - fx;
    const double dy = y - fy;
    const double u = Fade(dx);
    const double v = Fade(dy);
    const double top = Lerp(Corner(ix, iy, dx, dy, layer), Corner(ix + 1, iy, dx - 1.0, dy, layer), u);
    const double bottom = Lerp(Corner(ix, iy + 1, dx, dy - 1.0, layer),
                               Corner(ix + 1, iy + 1, dx - 1.0, dy - 1.0, layer), u);
    // Two-dimensional gradient noise stays within about +-0.71; bring it to +-1.
    return Lerp(top, bottom, v) * 1.41;
}

double Noise::Fractal(double x, double y, int octaves, double gain) const
{
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // The octave number serves as the layer, so each octave gets its own gradients.
        sum += weight * Gradient(x, y, static_cast<std::uint32_t>(i));
        total += weight;
        weight *= gain;
        x *= 2.0;
        y *= 2.0;
    }
    // Three octaves at gain 0.5 divide by 1.75. `octaves` must be at least 1.
    return sum / total;
}

} // namespace virel::pictures
