/*
 * Plays a known noise through pacat and looks for it in the recording, to give the dropouts and
 * underruns that occur without the cue player. Each count stays -1 unless its step succeeds.
 */
#include "PlainClient.h"

#include "Analysis.h"
#include "CuePattern.h"

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace cue_latency {

using namespace std::chrono_literals;

Reference PlayReference(const Recording& recording, const std::function<int()>& underruns)
{
    const Samples noise = virel::test::Pattern(kReferenceSeconds * kRate, 7);
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.path()).toStdString() + "/noise.raw";
    if (std::ofstream out(path, std::ios::binary); out)
        out.write(reinterpret_cast<const char*>(noise.data()), static_cast<std::streamsize>(noise.size() * 2));
    const std::vector<std::string> argv = {"pacat", "--playback", "--raw", "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=1", path};
    Reference reference;
    const int underrunsBefore = underruns ? underruns() : -1;
    const Clock::time_point started = Clock::now();
    std::optional<Child> pacat;
    // Real-time priority is tried first; where the spawn is refused, running() is false and the
    // second pass starts pacat at normal priority.
    for (const bool realtime : {true, false}) {
        pacat.emplace(argv, -1, false, realtime);
        if (pacat->running()) {
            reference.realtime = realtime;
            break;
        }
        pacat.reset();
    }
    // The limit leaves 30 s beyond the noise's length. On failure the counts stay -1, though
    // realtime may already be set.
    if (!pacat || !pacat->finish(std::chrono::seconds(kReferenceSeconds + 30)))
        return reference;
    // Lets the last blocks reach the recording before it is copied.
    std::this_thread::sleep_for(500ms);
    if (underruns)
        reference.underruns = underruns() - underrunsBefore;
    const Samples rec = recording.samples();
    const auto from = static_cast<std::ptrdiff_t>(recording.indexAt(started));
    const std::ptrdiff_t onset = FindOnset(rec, noise, from, from + 3 * kRate);
    // Stops 2 ms before the noise ends: an onset found slightly late would otherwise take in the
    // silence after it, and 1 ms of that counts as a dropout.
    if (onset >= 0)
        reference.dropouts = CountDropouts(rec, onset, onset + static_cast<std::ptrdiff_t>(noise.size()) - kRate / 500);
    return reference;
}

} // namespace cue_latency
