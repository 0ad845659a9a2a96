#pragma once

// Games as the game plays them, with the cue player: its calls to the player in its order, at a
// player's pace, and the figures of one row taken from them.

#include "Analysis.h"
#include "PlainClient.h"
#include "PlayerThreads.h"
#include "Recording.h"

#include <functional>
#include <string>
#include <vector>

namespace cue_latency {

// One row of figures.
struct Result {
    Heard heard;
    int underruns = -1;
    // The player's threads: while a round is presented (from its first tone asked to the end of
    // its last tone), in play (a whole game, up to the end of its last tone), while a box waits.
    Tally presented, play, box;
    std::string scheduling;
    Reference reference;
};

// The presentation's tones one every 400 ms, the player's presses 150 to 600 ms apart, the next
// round 3.2 s after the last press. Every game but the last ends by time-out in the round after
// `rounds`, its box waiting; the last with a wrong press after `rounds` rounds (more than 30
// points at 8), its score box waiting, then the applause and the name entry waiting.
// The moment a pad lights is taken as the moment the game asks for its tone: the game sets the
// pad's colour right after PlayCue, and the screen shows it a little later still, so "after the
// light" errs on the late side. `recording`: the null sink's, where there is one. `underruns` counts the server's so far
// (none: it cannot tell).
Result PlayGames(int games, int rounds, const Recording* recording, const std::function<int()>& underruns);

} // namespace cue_latency
