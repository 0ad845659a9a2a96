#include "AudioOutput.h"

#include "CueFormat.h"
#include "CuePolicy.h"

#include "SdlLibrary.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace virel {

namespace {

// The name the desktop's volume mixer shows for the program and for its stream: PulseAudio takes
// the client's from the application name hints and the stream's from the stream name hint;
// PipeWire takes both from the same hints. Read when the audio starts and at each open.
constexpr const char* kMixerName = "VIREL";

// The nice level SDL gives its audio thread as it starts (the most a time-critical thread gets).
constexpr int kAudioThreadNice = -20;

// The calling thread in real time, round robin at CuePolicy::kRealtimePriority, while it lives, where
// the process may schedule so (RLIMIT_RTPRIO, or the capability): threads started meanwhile with
// pthread's default attributes are born so, from their first instruction. Without the reset-on-fork
// flag, which would start them in the normal policy; so they do not carry it either, and a process
// forked meanwhile starts in real time too: only the client library's start of a sound server
// where none runs, which Debian's leaves off and none does for root.
class RealtimeWhileStarting {
public:
    RealtimeWhileStarting()
    {
        if (pthread_getschedparam(pthread_self(), &policy_, &before_) != 0)
            return;
        sched_param realtime{};
        realtime.sched_priority = CuePolicy::kRealtimePriority;
        active_ = pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) == 0;
    }
    ~RealtimeWhileStarting()
    {
        if (active_)
            pthread_setschedparam(pthread_self(), policy_, &before_);
    }
    RealtimeWhileStarting(const RealtimeWhileStarting&) = delete;
    RealtimeWhileStarting& operator=(const RealtimeWhileStarting&) = delete;

    bool active() const { return active_; }

private:
    int policy_ = SCHED_OTHER;
    sched_param before_{};
    bool active_ = false;
};

// Whether the calling thread may lower its nice level to `level` itself (RLIMIT_NICE, or the
// capability): tried and undone, which is always allowed.
bool MayTakeNiceLevel(int level)
{
    const pid_t self = ::gettid();
    errno = 0;
    const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(self));
    if (errno != 0 || ::setpriority(PRIO_PROCESS, static_cast<id_t>(self), level) != 0)
        return false;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(self), before);
    return true;
}

bool SystemBusThere()
{
    return std::getenv("DBUS_SYSTEM_BUS_ADDRESS") || ::access("/run/dbus/system_bus_socket", F_OK) == 0;
}

} // namespace

void AudioOutput::DescribeStreams()
{
    // What the user set there stays.
    ::setenv("PULSE_PROP_media.role", "game", 0);
    ::setenv("PULSE_PROP_application.icon_name", VIREL_DESKTOP_ID, 0);
    // SDL asks for a stream that holds one of its buffers and refills it only once it is empty,
    // which a busy machine runs dry; the hold is asked for here instead. PipeWire's server also
    // lowers its floors for this program's stream alone (PulseAudio ignores the properties):
    // small requests and a 2.7 ms cycle, which a busy machine keeps up with where 1.3 ms did not.
    const std::string hold = std::to_string(CuePolicy::HoldMs(ServingPulseAudio()));
    ::setenv("PULSE_LATENCY_MSEC", hold.c_str(), 0);
    ::setenv("PULSE_PROP_pulse.min.req", "64/48000", 0);
    ::setenv("PULSE_PROP_pulse.min.quantum", "128/48000", 0);
}

std::optional<AudioOutput> AudioOutput::Open()
{
    const SdlLibrary* sdl = Sdl();
    if (!sdl)
        return std::nullopt;
    // Signals belong to the Qt program, not to SDL.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_APP_NAME, kMixerName);
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kMixerName);
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kMixerName);
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // Every thread that SDL and the sound server's client library start for the output (SDL's
    // audio thread; SDL 2.32's PulseAudio back end hands each buffer on to the client library's
    // thread under a lock that its hot-plug thread takes too, so those as well) is born in real
    // time here, before it can play a buffer. SDL only sets their nice level as they start, which
    // leaves the policy as it is.
    const RealtimeWhileStarting starting;
    // Where that is not the process's to take, SDL's audio thread asks rtkit for real time; so too
    // where it may not take SDL's nice level itself, as SDL then asks rtkit for that level, which
    // rtkit gives in the normal policy. Only where there is a system bus to ask on: a refused
    // request leaves the thread as it was.
    if ((!starting.active() || !MayTakeNiceLevel(kAudioThreadNice)) && SystemBusThere())
        sdl->SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::nullopt;

    SDL_AudioSpec wanted{};
    wanted.freq = CueFormat::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = CueFormat::kChannels;
    wanted.samples = CuePolicy::kBufferFrames;
    SDL_AudioSpec obtained{};
    // Rate, format and channels stay ours (SDL converts if the hardware differs); the device may
    // pick its own buffer size.
    const SDL_AudioDeviceID device = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    return AudioOutput(device, obtained.samples);
}

AudioOutput::AudioOutput(AudioOutput&& other) noexcept
    : device_(std::exchange(other.device_, 0)), bufferFrames_(other.bufferFrames_)
{
}

AudioOutput::~AudioOutput()
{
    if (device_ == 0)
        return;
    const SdlLibrary* sdl = Sdl(); // loaded, or there would be no device
    sdl->SDL_CloseAudioDevice(device_);
    sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::play(const std::vector<std::int16_t>& samples)
{
    const SdlLibrary* sdl = Sdl();
    sdl->SDL_ClearQueuedAudio(device_);
    if (!samples.empty())
        sdl->SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * CueFormat::kBytesPerFrame));
    sdl->SDL_PauseAudioDevice(device_, 0);
}

std::uint32_t AudioOutput::queuedBytes() const
{
    return Sdl()->SDL_GetQueuedAudioSize(device_);
}

bool AudioOutput::lost() const
{
    return Sdl()->SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

} // namespace virel
