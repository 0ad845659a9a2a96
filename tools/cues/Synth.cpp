/*
 * Computes mono sound cues in floating point and turns them into 16-bit samples at the very end.
 * One generator sums three sine partials under an envelope; the other adds up filtered noise
 * bursts from many simulated hands, then limits and fades the mix. Both finish in Quantize, which
 * rescales to a fixed peak, so levels before it matter only relative to each other.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace virel::cues {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Raised-cosine ramp from 0 to 1 over `length` seconds.
double Ramp(double t, double length)
{
    if (t <= 0.0)
        return 0.0;
    // Past `length` the cosine would swing back towards 0, so the ramp has to be held at 1.
    if (t >= length)
        return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

std::vector<std::int16_t> Quantize(const std::vector<double>& signal, double peak)
{
    double top = 0.0;
    for (const double v : signal)
        top = std::max(top, std::abs(v));
    // An empty or all-zero signal gets gain 0 instead of a division by zero.
    const double gain = top > 0.0 ? peak / top : 0.0;
    std::vector<std::int16_t> out(signal.size());
    std::transform(signal.begin(), signal.end(), out.begin(), [gain](double v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0));
    });
    return out;
}

// Band-pass biquad with 0 dB peak gain.
class BandPass {
public:
    BandPass(double centre, double q)
    {
        const double w0 = kTwoPi * centre / kRate;
        const double alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w0) / a0;
        a2_ = (1.0 - alpha) / a0;
    }

    double operator()(double x)
    {
        // The x1_ term is absent because its coefficient is zero in this filter; x1_ is kept only
        // to become x2_ on the next call.
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

} // namespace

std::vector<std::int16_t> Tone(double frequency, double seconds)
{
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> signal(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = kTwoPi * frequency * t;
        const double voice = std::sin(phase) + 0.30 * std::sin(2.0 * phase) + 0.10 * std::sin(3.0 * phase);
        // The decay alone still leaves about 0.46 at 0.35 s, so the ramp over the remaining time
        // is what brings the end to silence.
        const double envelope = Ramp(t, 0.008) * Ramp(seconds - t, 0.040) * std::exp(-t / 0.45);
        signal[i] = voice * envelope;
    }
    return Quantize(signal, 0.55);
}

std::vector<std::int16_t> Applause(double seconds, unsigned seed)
{
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> signal(frames, 0.0);
    // All draws share this generator, so adding or reordering one changes every later clap for the
    // same seed.
    std::mt19937 random(seed);
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    std::normal_distribution<double> noise(0.0, 1.0);

    constexpr int kHands = 40;
    constexpr double kClapLength = 0.030;
    for (int hand = 0; hand < kHands; ++hand) {
        const double beat = uniform(0.17, 0.30);
        const double centre = uniform(700.0, 2600.0);
        const double q = uniform(1.2, 2.8);
        const double loudness = uniform(0.35, 1.0);
        const double stop = uniform(seconds * 0.70, seconds);
        // Gaps are at least 0.17 * 0.85 = 0.1445 s, longer than a clap, so one hand never overlaps
        // itself.
        for (double start = uniform(0.0, 0.25); start < stop; start += beat * uniform(0.85, 1.15)) {
            // A fresh filter per clap starts with cleared history, so no ringing carries over.
            BandPass filter(centre * uniform(0.9, 1.1), q);
            const double decay = uniform(0.003, 0.007);
            const double gain = loudness * uniform(0.6, 1.0);
            const auto first = static_cast<std::size_t>(start * kRate);
            const auto length = static_cast<std::size_t>(kClapLength * kRate);
            for (std::size_t k = 0; k < length && first + k < frames; ++k) {
                const double t = static_cast<double>(k) / kRate;
                const double envelope = Ramp(t, 0.0006) * std::exp(-t / decay);
                signal[first + k] += gain * filter(noise(random) * envelope);
            }
        }
    }
    // A soft limiter tames the odd coinciding claps, so the crowd is not much quieter than a
    // tone at the same peak. Then it swells in and dies away, reaching silence at both ends.
    double top = 0.0;
    for (const double v : signal)
        top = std::max(top, std::abs(v));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A sample at a third of the top becomes tanh(1), about 0.76, while the top itself stays
        // just under 1.
        const double limited = top > 0.0 ? std::tanh(3.0 * signal[i] / top) : 0.0;
        // Fading follows limiting, since tanh would lift the quiet parts of the fades.
        signal[i] = limited * Ramp(t, 0.15) * Ramp(seconds - t, 0.70);
    }
    return Quantize(signal, 0.80);
}

} // namespace virel::cues
