#include "CueWorker.h"

#include "CueFormat.h"
#include "ProgramFile.h"
#include "SdlLibrary.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace virel {

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

constexpr int kBytesPerSecond = CueFormat::kRate * CueFormat::kBytesPerFrame * CueFormat::kChannels;

microseconds Duration(std::uint64_t bytes)
{
    return microseconds(bytes * 1'000'000 / kBytesPerSecond);
}

} // namespace

CueWorker::CueWorker(QString programFolder, CueTiming timing, CueMailbox& mailbox, WorkerExit& exit)
    : folder_(std::move(programFolder)), timing_(timing), mailbox_(mailbox), exit_(exit)
{
    // Before the thread starts: PulseAudio's client library reads the environment there.
    AudioOutput::DescribeStreams();
}

void CueWorker::run(const std::stop_token& stop)
{
    while (true) {
        mailbox_.wait(stop, closeAt_);
        if (stop.stop_requested())
            break;
        if (const std::optional<CueMailbox::Request> request = mailbox_.take()) {
            // A cue opens the device anyway; a warm-up that comes with it has nothing left to do.
            if (request->cue)
                play(*request->cue, stop);
            else if (request->warmUp)
                warmUp();
        } else if (closeAt_ && Clock::now() >= *closeAt_) {
            closeWhenSilent(stop);
        }
    }
    shutDown();
    ReleaseSdl();
}

void CueWorker::play(const QString& name, const std::stop_token& stop)
{
    const Samples& samples = cues_.samples(ProgramFile(folder_, name), stop);
    if (stop.stop_requested())
        return;
    // An unplayable cue still cuts the one that is sounding, but opens nothing for silence.
    if (samples.empty() && !output_)
        return;
    if (!ensureOutput())
        return;
    output_->play(samples);
    closeAt_ = Clock::now() + Duration(samples.size() * CueFormat::kBytesPerFrame) + timing_.linger;
}

// Opens the output, or keeps the open one, for at least a linger: a cue due within it starts
// without waiting for an open. A fresh output plays silence meanwhile, as between two tones (a
// paused one ran dry on PulseAudio).
void CueWorker::warmUp()
{
    const bool fresh = !output_ || output_->lost();
    if (!ensureOutput())
        return;
    closeAt_ = std::max(closeAt_.value_or(Clock::time_point{}), Clock::now() + timing_.linger);
    if (fresh)
        output_->play({});
}

void CueWorker::closeWhenSilent(const std::stop_token& stop)
{
    closeAt_.reset();
    if (!output_)
        return;
    if (!output_->lost()) {
        // The device may run a little behind the clock; let it finish the cue.
        if (const std::uint32_t queued = output_->queuedBytes(); queued > 0) {
            closeAt_ = Clock::now() + Duration(queued) + timing_.linger;
            return;
        }
        switch (probe([&](Clock::duration d) { return mailbox_.wait(stop, Clock::now() + d); })) {
        case Probe::Taken:
            break;
        case Probe::Interrupted:
            // A new cue keeps the device, and a warm-up keeps it for a linger; both set the next close.
            closeAt_ = Clock::now();
            return;
        case Probe::Stalled:
            // Often a sound server that is slow to ask for more (one was seen to hold a fresh
            // stream for 2 s): look again soon.
            closeAt_ = Clock::now() + timing_.linger;
            return;
        }
    }
    output_.reset(); // closes the device and SDL's audio
}

void CueWorker::shutDown()
{
    if (!output_)
        return;
    // The probe's silence also cuts the cue that is sounding.
    if (!output_->lost() && probe([](Clock::duration d) {
            std::this_thread::sleep_for(d);
            return false;
        }) != Probe::Taken) {
        output_->leaveOpen();
        output_.reset();
        return;
    }
    output_.reset();
}

// Whether SDL's audio thread still takes buffers: SDL's close waits for that thread, and a sound
// server that stopped answering holds it for good. The device is handed one buffer of silence
// (dropping whatever was queued) and given 150 ms (at least four buffer periods) to take it; a
// healthy device takes it within a period. `wait` sleeps for a while and says whether the worker
// has something else to do.
template <class Wait>
CueWorker::Probe CueWorker::probe(Wait wait)
{
    const int frames = output_->bufferFrames();
    output_->play(Samples(static_cast<std::size_t>(frames) * CueFormat::kChannels));
    const Clock::duration period = Duration(static_cast<std::uint64_t>(frames) * CueFormat::kBytesPerFrame);
    const Clock::time_point giveUp = Clock::now() + std::max<Clock::duration>(4 * period, 150ms);
    while (output_->queuedBytes() > 0) {
        if (Clock::now() >= giveUp)
            return Probe::Stalled;
        if (wait(period))
            return Probe::Interrupted;
    }
    return Probe::Taken;
}

bool CueWorker::ensureOutput()
{
    if (output_ && output_->lost())
        output_.reset();
    if (output_)
        return true;
    if (!quietAlsa_)
        quietAlsa_.emplace();
    // A player that is leaving opens nothing more, and does not wait for an open under way.
    if (!exit_.enterBlockingStep())
        return false;
    std::optional<AudioOutput> opened = AudioOutput::Open();
    exit_.leaveBlockingStep();
    // Nothing to remember of a failure: the next cue asks again, so a sound server that restarted
    // is heard at once. Only cues lead here, and those that come while an open is under way wait
    // in the mailbox as one, so a server that is slow to refuse is asked at most once a cue.
    if (!opened)
        return false;
    output_.emplace(std::move(*opened));
    return true;
}

} // namespace virel
