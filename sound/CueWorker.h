#pragma once

#include "AudioOutput.h"
#include "CueCache.h"
#include "CueMailbox.h"
#include "CuePolicy.h"
#include "QuietAlsa.h"
#include "WorkerExit.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

namespace virel {

// How long the output stays open after the last cue has ended.
struct CueTiming {
    std::chrono::milliseconds linger = CuePolicy::kLinger;
};

// The cue player's thread: decodes each cue file (CueCache), opens the device for a cue, queues
// it, and closes the device (and SDL's audio) a linger after the last cue has ended. It sleeps on
// the mailbox in between, with a deadline only while a close is due, and tells `exit` while it
// opens the output. All of it but the constructor runs on that thread.
class CueWorker {
public:
    CueWorker(QString programFolder, CueTiming timing, CueMailbox& mailbox, WorkerExit& exit);

    // The thread's body; returns soon after a stop is asked for.
    void run(const std::stop_token& stop);

private:
    using Clock = std::chrono::steady_clock;
    using Samples = std::vector<std::int16_t>;
    enum class Probe { Taken, Stalled, Interrupted };

    void play(const QString& name, const std::stop_token& stop);
    void warmUp();
    void closeWhenSilent(const std::stop_token& stop);
    void shutDown();
    template <class Wait>
    Probe probe(Wait wait);
    bool ensureOutput();

    const QString folder_;
    const CueTiming timing_;
    CueMailbox& mailbox_;
    WorkerExit& exit_;

    CueCache cues_;
    std::optional<QuietAlsa> quietAlsa_;
    std::optional<AudioOutput> output_;
    std::optional<Clock::time_point> closeAt_;
};

} // namespace virel
