#pragma once

// The bench's cues: as long as the game's (a 350 ms tone, a 2 s applause) and in its format,
// but patterns of noise, one per file, with no sample near zero: where each one starts in the
// recording is plain, even when the same pad sounds twice in a row, and any silence inside one
// is a dropout. And the cues a game asked for, as the bench played it.

#include "CueFormat.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace cue_latency {

using Clock = std::chrono::steady_clock;
using Samples = std::vector<std::int16_t>;

constexpr int kRate = virel::CueFormat::kRate; // of the recording too

// The pads' cue files, in the pads' order, and the applause's.
QString PadCue(int pad);
QString ApplauseCue();

double Ms(Clock::duration d);

class CueFolder {
public:
    CueFolder();
    QString path() const { return dir_.path(); }
    const Samples& samples(const QString& name) const { return cues_.at(name); }

private:
    void write(const QString& name, const Samples& samples);

    QTemporaryDir dir_;
    std::map<QString, Samples> cues_;
};

enum class Kind { Light, Key, Applause };
struct Cue {
    Kind kind;
    QString name;
    Clock::time_point asked;
};

} // namespace cue_latency
