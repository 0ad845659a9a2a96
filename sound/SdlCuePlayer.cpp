#include "SdlCuePlayer.h"

#include "CueDecoder.h"
#include "CueFormat.h"
#include "ProgramFile.h"

#include <utility>

namespace virel {

namespace {

using std::chrono::milliseconds;

milliseconds Duration(std::uint64_t bytes)
{
    return milliseconds(bytes * 1000 / (CueFormat::kRate * CueFormat::kBytesPerFrame * CueFormat::kChannels));
}

} // namespace

SdlCuePlayer::SdlCuePlayer(QString programFolder, CueTiming timing)
    : folder_(std::move(programFolder)), timing_(timing)
{
    idleTimer_.setSingleShot(true);
    QObject::connect(&idleTimer_, &QTimer::timeout, [this] { closeIfIdle(); });
}

void SdlCuePlayer::PlayCue(const QString& name)
{
    const std::vector<std::int16_t>& samples = cue(ProgramFile(folder_, name));
    // An unplayable cue still cuts the one that is sounding, but opens nothing for silence.
    if (samples.empty() && !output_)
        return;
    if (!ensureOutput())
        return;
    output_->play(samples);
    armIdleClose(Duration(samples.size() * CueFormat::kBytesPerFrame));
}

void SdlCuePlayer::warmUp()
{
    if (!output_ && ensureOutput())
        output_.reset();
}

CueOutputState SdlCuePlayer::outputState() const
{
    if (!output_)
        return {};
    return {true, output_->queuedBytes(), output_->bufferFrames(), CueFormat::kRate};
}

bool SdlCuePlayer::ensureOutput()
{
    if (output_ && output_->lost())
        output_.reset();
    if (output_)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (retryAt_ && now < *retryAt_)
        return false;
    std::optional<AudioOutput> opened = AudioOutput::Open();
    if (!opened) {
        retryAt_ = now + timing_.retryAfter;
        return false;
    }
    output_.emplace(std::move(*opened));
    retryAt_.reset();
    return true;
}

const std::vector<std::int16_t>& SdlCuePlayer::cue(const QString& fullName)
{
    // A file that fails to decode is remembered as silence too: it is read once, not at every press.
    auto found = cues_.find(fullName);
    if (found == cues_.end())
        found = cues_.emplace(fullName, DecodeCue(fullName)).first;
    return found->second;
}

void SdlCuePlayer::armIdleClose(milliseconds stillSounding)
{
    idleTimer_.start(stillSounding + timing_.idleClose);
}

void SdlCuePlayer::closeIfIdle()
{
    if (!output_)
        return;
    // The device may run a little behind the clock; wait for it to finish the cue.
    if (const std::uint32_t queued = output_->queuedBytes(); queued > 0) {
        armIdleClose(Duration(queued));
        return;
    }
    output_.reset();
}

} // namespace virel
