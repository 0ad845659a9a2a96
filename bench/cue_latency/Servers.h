#pragma once

// The sound server a row of figures is played on, started here for it and pointed at through the
// environment, as a desktop's player finds its own: "pulseaudio" (a private PulseAudio),
// "pipewire" (a private PipeWire with its PulseAudio server, a session manager and a session bus
// of its own; the player picks its driver as on a desktop), "pipewire-native" (the same, SDL's
// PipeWire driver chosen by SDL_AUDIODRIVER), or any other SDL driver by name ("dummy": no
// server, nothing to record).

#include "PrivatePipeWire.h"
#include "PrivateSoundServer.h"

#include <functional>
#include <optional>
#include <string>

namespace cue_latency {

class ServerUnderTest {
public:
    static bool Known(const std::string& name);

    // `userHold`: the stream hold (PULSE_LATENCY_MSEC) was set by the bench's user and stays; else
    // each server's player chooses its own, as a program started afresh would.
    ServerUnderTest(const std::string& name, bool userHold);
    ~ServerUnderTest();
    ServerUnderTest(const ServerUnderTest&) = delete;
    ServerUnderTest& operator=(const ServerUnderTest&) = delete;

    // Why it could not be started; empty when it runs.
    const std::string& failure() const { return failure_; }
    // A server with a null sink to record.
    bool recordable() const { return pulse_ || pipewire_; }
    // The server's underruns so far; none where it cannot tell.
    std::function<int()> underruns() const;

private:
    std::optional<virel::test::PrivateSoundServer> pulse_;
    std::optional<virel::test::PrivatePipeWire> pipewire_;
    std::string failure_;
};

} // namespace cue_latency
