#pragma once

#include <cstdint>
#include <vector>

namespace virel::cues {

constexpr int kRate = 44100;

// A soft bell-like tone: a few harmonics under a gentle decay, faded in and out so it never clicks.
std::vector<std::int16_t> Tone(double frequency, double seconds);

// Applause: many hands, each clapping on its own loose beat; every clap a short burst of
// band-passed noise. It swells in and dies away.
std::vector<std::int16_t> Applause(double seconds, unsigned seed);

} // namespace virel::cues
