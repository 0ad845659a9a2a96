#pragma once

#include "AudioOutput.h"
#include "CuePlayer.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace virel {

struct CueTiming {
    // After a cue has ended the device stays open this long for the next one, then closes: an
    // open SDL device wakes the CPU 90 (no sound server) to 600 (sound server) times a second,
    // paused or not. Closing blocks for about 25 ms, so it is not done after every cue; the game's
    // longest gap between cues (the three-second answer time) fits inside the wait.
    std::chrono::milliseconds idleClose{4000};
    // An audio output that could not be opened is not tried again before this has passed.
    std::chrono::milliseconds retryAfter{5000};
};

// What the output is doing, for tests and the latency bench.
struct CueOutputState {
    bool open = false;
    std::uint32_t queuedBytes = 0; // of the current cue, not yet handed to the device
    int bufferFrames = 0;          // handed to the device at a time
    int rate = 0;                  // frames per second
};

// Plays the cue files of the program folder through SDL's audio, one at a time. Each file is
// decoded once and kept; the device opens at the first cue (or at warmUp) and closes again once
// the program has been silent for CueTiming::idleClose. Needs a Qt event loop for that close.
// SDL picks its driver at each open; tests choose one with the SDL_AUDIODRIVER environment
// variable (and SDL_DISKAUDIOFILE for the "disk" driver) set before the first cue.
class SdlCuePlayer final : public CuePlayer {
public:
    explicit SdlCuePlayer(QString programFolder, CueTiming timing = {});
    ~SdlCuePlayer() override = default;
    SdlCuePlayer(const SdlCuePlayer&) = delete;
    SdlCuePlayer& operator=(const SdlCuePlayer&) = delete;

    void PlayCue(const QString& name) override;

    // Opens the audio output once and closes it again, so that the libraries and the sound server
    // connection are warm for the first cue; call it after the main window is shown. A failure
    // counts as a failed open (not retried before CueTiming::retryAfter).
    void warmUp();

    CueOutputState outputState() const;

private:
    bool ensureOutput();
    const std::vector<std::int16_t>& cue(const QString& fullName);
    void armIdleClose(std::chrono::milliseconds stillSounding);
    void closeIfIdle();

    QString folder_;
    CueTiming timing_;
    std::map<QString, std::vector<std::int16_t>> cues_;
    std::optional<AudioOutput> output_;
    std::optional<std::chrono::steady_clock::time_point> retryAt_;
    QTimer idleTimer_;
};

} // namespace virel
