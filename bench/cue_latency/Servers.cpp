/*
 * Starts a private sound server where the name calls for one and points the process environment at
 * it. At most one of the two servers is held, and recording and underrun counts depend on which.
 * The environment belongs to the whole process, so only one instance should exist at a time.
 */
#include "Servers.h"

#include <QFile>
#include <QtGlobal>

#include <thread>

namespace cue_latency {

using namespace std::chrono_literals;

bool ServerUnderTest::Known(const std::string& name)
{
    return name == "pulseaudio" || name == "pipewire" || name == "pipewire-native" || name == "dummy";
}

ServerUnderTest::ServerUnderTest(const std::string& name, bool userHold)
{
    if (!userHold)
        qunsetenv("PULSE_LATENCY_MSEC");
    // The destructor leaves this variable set, so the previous server's driver is cleared here;
    // plain "pipewire" sets none and lets SDL choose.
    qunsetenv("SDL_AUDIODRIVER");
    if (name == "pulseaudio") {
        pulse_.emplace();
        if (!pulse_->ready()) {
            // Emptied so that recordable() is false and underruns() returns an empty function.
            pulse_.reset();
            failure_ = "no private PulseAudio server could be started (setup.sh test installs pulseaudio)";
            return;
        }
        qputenv("PULSE_SERVER", pulse_->address());
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
    } else if (name == "pipewire" || name == "pipewire-native") {
        pipewire_.emplace();
        if (!pipewire_->ready()) {
            pipewire_.reset();
            failure_ = "no private PipeWire could be started (setup.sh test installs pipewire, pipewire-pulse, wireplumber)";
            return;
        }
        qputenv("PULSE_SERVER", pipewire_->address());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pipewire_->runtimeDir()));
        if (name == "pipewire-native")
            qputenv("SDL_AUDIODRIVER", "pipewire");
        // The session manager settles its default sink a little after it says so.
        std::this_thread::sleep_for(2s);
    } else {
        qputenv("SDL_AUDIODRIVER", name.c_str());
    }
}

ServerUnderTest::~ServerUnderTest()
{
    if (pipewire_)
        qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("PULSE_SERVER");
}

std::function<int()> ServerUnderTest::underruns() const
{
    // The function returned captures this object and must not be called after it is gone.
    if (pulse_)
        return [this] { return pulse_->underruns(); };
    if (pipewire_)
        return [this] { return pipewire_->underruns(); };
    return {};
}

} // namespace cue_latency
