#pragma once

// How long a program takes to end when it is left while its cue player is stuck in a slow step.

#include <QString>

namespace cue_latency {

// A program is left while its player's thread waits inside SDL's audio initialisation for a
// sound server that accepted the connection and never answers: the time from telling it to leave
// to the end of its process, and how much of that destroying the player took.
void RunLeavingStalled();

// The longest cue a player takes (30 s at 192,000 Hz, 8 channels of 32-bit float: 184 MB, here a
// hole that costs no disk), written in `folder`: how long its decode takes (up to the audio
// thread's start: the output opens once the cue is decoded, at once on SDL's dummy driver), and
// how long leaving takes during it.
void RunLeavingDuringDecode(const QString& folder);

} // namespace cue_latency
