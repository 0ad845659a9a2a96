#include "AudioOutput.h"

#include "CueFormat.h"
#include "CuePolicy.h"

#include "SdlLibrary.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace virel {

namespace {

// The name the desktop's volume mixer shows for the program and for its stream: PulseAudio takes
// the client's from the application name hints and the stream's from the stream name hint;
// PipeWire takes both from the same hints. Read when the audio starts and at each open.
constexpr const char* kMixerName = "VIREL";

// Whether the process may take real-time scheduling itself (RLIMIT_RTPRIO, or the capability):
// tried on the calling thread and undone.
bool MayScheduleRealtime()
{
    int policy = 0;
    sched_param before{};
    if (pthread_getschedparam(pthread_self(), &policy, &before) != 0)
        return false;
    sched_param realtime{};
    realtime.sched_priority = CuePolicy::kRealtimePriority;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) != 0)
        return false;
    pthread_setschedparam(pthread_self(), policy, &before);
    return true;
}

bool SystemBusThere()
{
    return std::getenv("DBUS_SYSTEM_BUS_ADDRESS") || ::access("/run/dbus/system_bus_socket", F_OK) == 0;
}

} // namespace

// SDL names the audio thread of a device after its id ("SDLAudioP2"); the thread is found by that
// name and put in real time, unless it is already. SDL 2.32's PulseAudio back end (2.26 does that
// work in the audio thread itself) hands every buffer on to the client library's own thread
// ("PulseMainloop"), which sends it to the server, under a lock that its hot-plug thread
// ("PulseHotplug", at the lowest priority) takes too, woken with every buffer: on a busy machine
// that one kept the lock, and the stream ran dry a hundred times in three games. Those two as
// well, then. A thread not found (not started yet) keeps what SDL gave it until the next cue.
void AudioOutput::ScheduleRealtime(std::uint32_t device)
{
    const std::string name = "SDLAudioP" + std::to_string(device);
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string taskName;
        if (!std::getline(comm, taskName) || (taskName != name && taskName != "PulseMainloop" && taskName != "PulseHotplug"))
            continue;
        sched_param realtime{};
        realtime.sched_priority = CuePolicy::kRealtimePriority;
        // Threads it may start are not real-time ones.
        const auto tid = static_cast<pid_t>(std::atoi(task->d_name));
        if ((::sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK) != SCHED_RR)
            ::sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &realtime);
    }
    ::closedir(tasks);
}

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
    // Where the process may not schedule in real time itself, SDL's audio thread asks rtkit for
    // it; only where there is a system bus to ask on: SDL's request replaces its own nice level,
    // and a refused one leaves the thread at the normal level.
    const bool selfRealtime = MayScheduleRealtime();
    if (!selfRealtime && SystemBusThere())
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
    return AudioOutput(device, obtained.samples, selfRealtime);
}

AudioOutput::AudioOutput(AudioOutput&& other) noexcept
    : device_(std::exchange(other.device_, 0)), bufferFrames_(other.bufferFrames_),
      realtime_(other.realtime_)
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
    // At every cue: SDL's audio thread sets its own priority as it starts, which may come after
    // the first.
    if (realtime_)
        ScheduleRealtime(device_);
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
