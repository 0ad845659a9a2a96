#pragma once

// What the recording says of the sounds played: where a sound begins, the dropouts inside it, and
// the summaries of a row's figures.

#include "Cues.h"
#include "Recording.h"

#include <cstddef>
#include <vector>

namespace cue_latency {

// Where a sound begins in the recording between two sample indices: the best match of its first
// 5 ms, or -1 where nothing there matches well.
std::ptrdiff_t FindOnset(const Samples& rec, const Samples& sound, std::ptrdiff_t from, std::ptrdiff_t to);

// The dropouts in a stretch of the recording where sound should be: runs of 1 ms or more of
// silence.
int CountDropouts(const Samples& rec, std::ptrdiff_t from, std::ptrdiff_t end);

// What was heard of a game's cues.
struct Heard {
    std::vector<double> afterLight, afterKey; // ms from asking to the first sample played
    int missing = 0, dropouts = 0;
    double soundSeconds = 0; // of the tones in the recording, where the dropouts were looked for
};

// Where each cue begins in the recording: between 20 ms before it was asked for (the recording's
// clock, mapped from when its blocks arrive, errs by a few ms at times; a tone found there counts
// as early, not missing) and 150 ms after; and the dropouts inside each, up to the next one's
// start.
Heard Analyse(const Recording& recording, const CueFolder& folder, const std::vector<Cue>& cues);

struct Figures {
    double median = NAN, p99 = NAN;
    std::size_t count = 0;
};

Figures Summarise(const std::vector<double>& values);

} // namespace cue_latency
