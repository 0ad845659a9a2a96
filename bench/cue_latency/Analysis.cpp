/*
 * Finds where each cue sounds in a recording and measures how late and how whole it is. Analyse
 * locates every cue by matching the start of its sound, collects the delays of lights and keys,
 * then counts the near-silent gaps up to each sound's end. Summarise reduces a list of values to a
 * median and a 99th percentile.
 */
#include "Analysis.h"

#include "../common/ProcStats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cue_latency {

std::ptrdiff_t FindOnset(const Samples& rec, const Samples& sound, std::ptrdiff_t from, std::ptrdiff_t to)
{
    constexpr int kTemplate = kRate / 200;
    from = std::max<std::ptrdiff_t>(0, from);
    to = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(rec.size()) - kTemplate, to);
    double soundNorm = 0;
    for (int k = 0; k < kTemplate; ++k)
        soundNorm += double(sound[k]) * sound[k];
    double best = 0;
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t p = from; p < to; ++p) {
        double dot = 0, norm = 0;
        for (int k = 0; k < kTemplate; ++k) {
            dot += double(rec[p + k]) * sound[k];
            norm += double(rec[p + k]) * rec[p + k];
        }
        // Dividing by both energies makes loudness irrelevant: a recording at half volume gives
        // 0.5 / sqrt(0.25) = 1. Pure silence scores 0.
        const double score = norm > 0 ? dot / std::sqrt(norm * soundNorm) : 0;
        if (score > best) {
            best = score;
            at = p;
        }
    }
    // A best score of 0.5 or less means not heard.
    return best > 0.5 ? at : -1;
}

int CountDropouts(const Samples& rec, std::ptrdiff_t from, std::ptrdiff_t end)
{
    end = std::min<std::ptrdiff_t>(end, static_cast<std::ptrdiff_t>(rec.size()));
    int dropouts = 0;
    std::ptrdiff_t run = 0;
    for (std::ptrdiff_t p = from; p < end; ++p) {
        if (std::abs(rec[p]) <= 16) {
            ++run;
            continue;
        }
        // A quiet run of at least 1 ms counts once a louder sample ends it, so silence running up
        // to the end is not a dropout.
        if (run >= kRate / 1000)
            ++dropouts;
        run = 0;
    }
    return dropouts;
}

Heard Analyse(const Recording& recording, const CueFolder& folder, const std::vector<Cue>& cues)
{
    Heard heard;
    const Samples rec = recording.samples();
    std::vector<std::ptrdiff_t> onsets;
    for (const Cue& cue : cues) {
        const auto asked = static_cast<std::ptrdiff_t>(recording.indexAt(cue.asked));
        // The search runs from 20 ms before the request to 150 ms after it, so a delay can come
        // out slightly negative.
        const std::ptrdiff_t at = FindOnset(rec, folder.samples(cue.name), asked - kRate / 50, asked + kRate * 15 / 100);
        onsets.push_back(at);
        if (at < 0) {
            ++heard.missing;
            continue;
        }
        const double ms = (static_cast<double>(at) - recording.indexAt(cue.asked)) * 1000.0 / kRate;
        if (cue.kind == Kind::Light)
            heard.afterLight.push_back(ms);
        else if (cue.kind == Kind::Key)
            heard.afterKey.push_back(ms);
    }
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (onsets[i] < 0)
            continue;
        const Samples& tone = folder.samples(cues[i].name);
        // The stretch ends 2 ms before the tone's full length, or earlier at the next cue found;
        // missing cues in between are passed over.
        std::ptrdiff_t end = onsets[i] + static_cast<std::ptrdiff_t>(tone.size()) - kRate / 500;
        for (std::size_t j = i + 1; j < cues.size(); ++j)
            if (onsets[j] >= 0) {
                end = std::min(end, onsets[j]);
                break;
            }
        heard.dropouts += CountDropouts(rec, onsets[i], end);
        heard.soundSeconds += static_cast<double>(std::max<std::ptrdiff_t>(0, end - onsets[i])) / kRate;
    }
    return heard;
}

Figures Summarise(const std::vector<double>& values)
{
    Figures f;
    f.count = values.size();
    if (!values.empty()) {
        f.median = bench::Median(values);
        f.p99 = bench::Percentile(values, 0.99);
    }
    return f;
}

} // namespace cue_latency
