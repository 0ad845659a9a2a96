#include "AudioOutput.h"

#include "CueFormat.h"

#include "SdlLibrary.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    realtime.sched_priority = AudioOutput::kRealtimePriority;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) != 0)
        return false;
    pthread_setschedparam(pthread_self(), policy, &before);
    return true;
}

bool SystemBusThere()
{
    return std::getenv("DBUS_SYSTEM_BUS_ADDRESS") || ::access("/run/dbus/system_bus_socket", F_OK) == 0;
}

bool IsPipeWire(const std::string& pid)
{
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    return std::getline(comm, name) && name.starts_with("pipewire");
}

// The sockets bound to a path (the listening one, and those it accepted), as /proc/PID/fd names
// them, from the kernel's table: "Num RefCount Protocol Flags Type St Inode Path".
std::vector<std::string> SocketsBoundTo(const std::string& path)
{
    std::vector<std::string> sockets;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string skipped, inode, bound;
        for (int i = 0; i < 6; ++i)
            fields >> skipped;
        if (fields >> inode >> std::ws && std::getline(fields, bound) && bound == path)
            sockets.push_back("socket:[" + inode + "]");
    }
    return sockets;
}

// The one of PipeWire's processes that holds one of these sockets, if one does.
std::optional<std::string> PipeWireHolding(const std::vector<std::string>& sockets)
{
    if (sockets.empty())
        return std::nullopt;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return std::nullopt;
    std::optional<std::string> holder;
    for (const dirent* process; !holder && (process = ::readdir(processes));) {
        const std::string pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || !IsPipeWire(pid))
            continue;
        const std::string fdFolder = "/proc/" + pid + "/fd/";
        DIR* fds = ::opendir(fdFolder.c_str()); // only for processes of the same user
        if (!fds)
            continue;
        for (const dirent* fd; !holder && (fd = ::readdir(fds));) {
            char target[64];
            const ssize_t length = ::readlink((fdFolder + fd->d_name).c_str(), target, sizeof target);
            if (length > 0
                && std::find(sockets.begin(), sockets.end(), std::string_view(target, static_cast<std::size_t>(length))) != sockets.end())
                holder = pid;
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return holder;
}

// PipeWire's version in the file name of the library a process of it loaded
// ("libpipewire-0.3.so.0.1402.0" for 1.4.2, "...0.365.0" for 0.3.65); 0 when that is out of sight.
int PipeWireVersion(const std::string& pid)
{
    constexpr std::string_view kLibrary = "/libpipewire-0.3.so.0.";
    std::ifstream maps("/proc/" + pid + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (const std::size_t at = line.find(kLibrary); at != std::string::npos)
            return std::atoi(line.c_str() + at + kLibrary.size());
    return 0;
}

// The process of PipeWire's that serves the PulseAudio socket the client library will use
// (PULSE_SERVER when it names a local socket, else the session's): told by the name of the
// program listening on it, or, where a service manager made the socket and hands it to the server
// it starts (as a desktop session does: the listener is then the manager), of the program that
// holds it besides. Nothing for PulseAudio, and where that cannot be told (a server on another
// machine, a process out of sight).
std::optional<std::string> PipeWireServingPulseAudio()
{
    std::string path;
    if (const char* server = std::getenv("PULSE_SERVER")) {
        std::string_view named(server);
        if (!named.starts_with("unix:"))
            return std::nullopt;
        named.remove_prefix(5);
        path = named.substr(0, named.find(' '));
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        path = std::string(runtime) + "/pulse/native";
    }
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return std::nullopt;
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                       && ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0;
    ::close(socket);
    if (!known)
        return std::nullopt;
    if (std::string pid = std::to_string(peer.pid); IsPipeWire(pid))
        return pid;
    return PipeWireHolding(SocketsBoundTo(path));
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
        realtime.sched_priority = kRealtimePriority;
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
    // which a busy machine lets run dry dozens of times a game. What the stream holds is what a
    // tone on an open stream waits behind, so the hold is the least that plays clean with every
    // core busy (bench_cue_latency, three games of 8 rounds): PulseAudio's main thread, which
    // passes the sound on, is not a real-time one, and then waits up to 7 ms for a core. SDL's
    // stream, written a buffer at a time, still ran dry at 12 ms about once in three games (a
    // plain SDL program's too, a pacat's not in ten minutes), and not at 14, with tones 9 ms
    // after their light, 13 ms at p99 (at 16, 10 and 15).
    // PipeWire's PulseAudio server holds three of its requests of at least 256 frames of 48 kHz,
    // so a tone waited behind 16 ms of silence (20 ms after its light). The client properties
    // lower its floors for this program's stream alone (PulseAudio ignores them): small requests
    // and a 2.7 ms cycle, which a busy machine still keeps up with where a 1.3 ms one dropped
    // out, with the 8 ms hold its real-time threads need (tones 8 ms after their light, 13 ms at
    // p99). PipeWire 1.4's server plays a stream some 3 ms later than 0.3's at the same hold
    // (tones 11 ms after their light at 8 ms, 12.7 at 10), with SDL 2.26 as with 2.32; at 6 ms,
    // 10 ms after (9.7 to 10.3 over four runs), 12 at p99, and no sooner at 5.
    const std::optional<std::string> pipeWire = PipeWireServingPulseAudio();
    ::setenv("PULSE_LATENCY_MSEC", !pipeWire ? "14" : PipeWireVersion(*pipeWire) >= 1000 ? "6" : "8", 0);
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
    wanted.samples = CueFormat::kBufferFrames;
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
