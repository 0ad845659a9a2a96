// Cue latency: the time from PlayCue to the first buffer of the cue handed to the audio device,
// and the device's buffer length, in a game (output held open: tones in quick succession, and a
// round's first tone 3.2 s after the last) and outside one (output reopened, or closing as the cue
// comes); what PlayCue itself costs the game's thread; the underruns over a played game; then the
// wake-ups of the process once the output has closed after a cue; last, how long a program takes
// to end when it is left while its player waits for a sound server that stopped answering.
//
//   build/bench/bench_cue_latency [cues] [driver...]   e.g.  build/bench/bench_cue_latency 100 pulseaudio dummy
//
// Without drivers it runs SDL's "dummy" and "disk" drivers (timed like a real device, no sound
// card needed) and the machine's own default output, if it has one. For "pulseaudio" without a
// PULSE_SERVER it starts a PulseAudio server of its own with a null sink (recorded, so that it runs
// in real time), whose log gives the underruns. No event loop runs: the player needs none.

#include "SdlCuePlayer.h"
#include "../common/ProcStats.h"
#include "CueFormat.h"
#include "PrivateSoundServer.h"
#include "StalledSoundServer.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using virel::CueTiming;
using virel::SdlCuePlayer;
using virel::test::PrivateSoundServer;

namespace {

struct Figures {
    double median = 0, p99 = 0, max = 0;
};

Figures Summarise(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
    };
    return {at(0.5), at(0.99), values.back()};
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <class Condition>
bool WaitFor(Condition condition, Clock::duration timeout, Clock::duration step = 1ms)
{
    const auto giveUp = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

struct Sample {
    std::vector<double> toFirstBufferMs;
    std::vector<double> callUs; // PlayCue on the calling thread
};

// Starts a cue and records the milliseconds until the device has taken its first buffer (nothing
// if it never did) and the microseconds PlayCue itself took.
bool TimeToFirstBuffer(SdlCuePlayer& player, const QString& cue, std::uint32_t cueBytes, Sample& sample,
                       Clock::duration timeout = 2s)
{
    const auto start = Clock::now();
    player.PlayCue(cue);
    sample.callUs.push_back(Ms(Clock::now() - start) * 1000.0);
    const bool taken = WaitFor(
        [&] {
            const virel::CueOutputState state = player.outputState();
            return state.settled && state.open && state.queuedBytes < cueBytes;
        },
        timeout, 20us);
    if (taken)
        sample.toFirstBufferMs.push_back(Ms(Clock::now() - start));
    return taken;
}

// Wake-ups per second over `span` while the main thread sleeps through it.
double WakeupsPerSecond(std::chrono::milliseconds span)
{
    const long long before = bench::ReadActivity(getpid()).wakeups;
    std::this_thread::sleep_for(span);
    return static_cast<double>(bench::ReadActivity(getpid()).wakeups - before - 1) * 1000.0 / static_cast<double>(span.count());
}

std::uint32_t CueBytes(const QString& path)
{
    return static_cast<std::uint32_t>(QFile(path).size() - 44);
}

void UseDriver(const std::string& driver, const QString& diskFile)
{
    if (driver.empty())
        qunsetenv("SDL_AUDIODRIVER");
    else
        qputenv("SDL_AUDIODRIVER", driver.c_str());
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
}

// Destroys the player and prints how long that took. A player whose device has not taken a
// buffer for 150 ms when it is destroyed leaves the device open to SDL rather than wait on it;
// that is said, and the device closed here so that it does not skew what follows.
void Destroy(std::unique_ptr<SdlCuePlayer>& player, const char* when)
{
    const auto start = Clock::now();
    player.reset();
    std::printf("  destroying the player %s took %.1f ms\n", when, Ms(Clock::now() - start));
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
        return;
    const auto closing = Clock::now();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::printf("  (it left its device open to SDL, which then took %.0f ms to close it)\n", Ms(Clock::now() - closing));
}

const QString kFolder = QStringLiteral(VIREL_PROGRAM_DIR);
const QString kNames[] = {QStringLiteral("A1.wav"), QStringLiteral("A2.wav"), QStringLiteral("A3.wav"), QStringLiteral("A4.wav")};

void Print(const char* label, const char* what, const Sample& s, double bufferMs)
{
    const Figures f = Summarise(s.toFirstBufferMs);
    const Figures c = Summarise(s.callUs);
    std::printf("%-10s %-22s (%3zu cues): to first buffer median %5.2f  p99 %5.2f  max %6.2f ms;  with buffer median %5.1f  p99 %5.1f ms\n",
                label, what, s.toFirstBufferMs.size(), f.median, f.p99, f.max, f.median + bufferMs, f.p99 + bufferMs);
    std::printf("%-10s %-22s PlayCue on the calling thread: median %5.1f  p99 %5.1f  max %6.1f us\n", "", "", c.median, c.p99, c.max);
}

// A whole game as the player hears it, with its output held from JUGAR to the end: eight rounds
// (36 points), each round's tones one every 400 ms, the player's presses one every 350 ms, the
// next round 3.2 s after the last press; then a wrong press and the applause. The sound server
// counts the underruns over it.
void RunPlayedGame(const std::string& label, const PrivateSoundServer* server)
{
    if (!server) {
        std::printf("%-10s a played game: underruns not counted (no sound server of the bench's own)\n", label.c_str());
        return;
    }
    auto owned = std::make_unique<SdlCuePlayer>(kFolder);
    SdlCuePlayer& player = *owned;
    const int before = server->underruns();
    const auto start = Clock::now();
    player.GameRunning(true);
    std::this_thread::sleep_for(200ms);
    int cues = 0;
    for (int round = 1; round <= 8; ++round) {
        for (int i = 0; i < round; ++i, ++cues) {
            player.PlayCue(kNames[(round + i) % 4]);
            std::this_thread::sleep_for(400ms);
        }
        for (int i = 0; i < round; ++i, ++cues) {
            player.PlayCue(kNames[(round + i) % 4]);
            std::this_thread::sleep_for(350ms);
        }
        std::this_thread::sleep_for(round < 8 ? 2850ms : 0ms);
    }
    player.PlayCue(kNames[0]);
    std::this_thread::sleep_for(300ms);
    player.PlayCue(QStringLiteral("APLAUSO.wav"));
    std::this_thread::sleep_for(2100ms);
    const int underruns = server->underruns() - before;
    const double playedS = Ms(Clock::now() - start) / 1000.0;
    const bool held = player.outputState().open;
    player.GameRunning(false);
    const auto ended = Clock::now();
    WaitFor([&] { return !player.outputState().open; }, 10s);
    std::printf("%-10s a played game (%.0f s, %d cues, output %s throughout): %d underruns; output closed %.0f ms after the game's end\n",
                label.c_str(), playedS, cues + 2, held ? "open" : "NOT open", underruns, Ms(Clock::now() - ended));
    Destroy(owned, "after a game");
}

void RunLatency(const std::string& label, int cues, const PrivateSoundServer* server)
{
    const std::uint32_t bytes = CueBytes(kFolder + QStringLiteral("/A1.wav"));
    std::mt19937 random(7);
    Sample warm, roundFirst, reopen, closing;
    int bufferFrames = 0;
    int rate = 0;
    {
        // In a game: the output is held open from JUGAR on. Cues in quick succession, each cutting
        // the last at a random moment of the device's period; then a round's first tone, which comes
        // 3.2 s after the player's last press.
        auto owned = std::make_unique<SdlCuePlayer>(kFolder);
        SdlCuePlayer& player = *owned;
        const auto start = Clock::now();
        player.GameRunning(true);
        WaitFor([&] { return player.outputState().settled; }, 40s);
        const double openMs = Ms(Clock::now() - start);
        Sample first;
        // A fresh stream may wait for a sound server that is slow to start it (an idle null sink that
        // nothing records takes up to 2 s): that first cue, played to its end, is not counted.
        if (!TimeToFirstBuffer(player, kNames[0], bytes, first, 5s)
            || !WaitFor([&] { return player.outputState().queuedBytes == 0; }, 5s)) {
            std::printf("%-10s no audio output could be opened (the open took %.1f ms on the player's thread): every cue is silent\n",
                        label.c_str(), openMs);
            return;
        }
        bufferFrames = player.outputState().bufferFrames;
        rate = player.outputState().rate;
        const double bufferMs = 1000.0 * bufferFrames / rate;
        std::printf("%-10s JUGAR's open (on the player's thread) took %.1f ms; buffer %d frames = %.1f ms\n", label.c_str(),
                    openMs, bufferFrames, bufferMs);
        for (int i = 0; i < cues; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(random)));
            TimeToFirstBuffer(player, kNames[i % 4], bytes, warm);
        }
        Print(label.c_str(), "output open (game)", warm, bufferMs);
        for (int i = 0; i < std::max(5, cues / 20); ++i) {
            std::this_thread::sleep_for(3200ms);
            TimeToFirstBuffer(player, kNames[i % 4], bytes, roundFirst);
        }
        Print(label.c_str(), "round's first, 3.2 s on", roundFirst, bufferMs);
        Destroy(owned, "in a game, during a cue");
    }
    RunPlayedGame(label, server);
    {
        // Outside a game, the first cue after a silent while: the output is opened anew, once with
        // the player's thread idle and once the moment it starts to close the device (the worst
        // case: the cue waits for SDL to drain and close before the device opens again).
        auto owned = std::make_unique<SdlCuePlayer>(kFolder, CueTiming{0ms, 5000ms});
        SdlCuePlayer& player = *owned;
        for (int i = 0; i < std::max(10, cues / 20); ++i) {
            WaitFor([&] { return !player.outputState().open; }, 5s);
            std::this_thread::sleep_for(100ms);
            TimeToFirstBuffer(player, kNames[i % 4], bytes, reopen);
            WaitFor([&] { return !player.outputState().open; }, 5s, 20us);
            TimeToFirstBuffer(player, kNames[(i + 1) % 4], bytes, closing);
        }
        const double bufferMs = 1000.0 * bufferFrames / rate;
        Print(label.c_str(), "output reopened", reopen, bufferMs);
        Print(label.c_str(), "cue as output closes", closing, bufferMs);
        Destroy(owned, "just after a reopening");
    }
}

void RunWakeups(const std::string& label)
{
    constexpr auto span = 3000ms;

    // A bare SDL device, opened and left paused: what an open device costs.
    double paused = -1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = virel::CueFormat::kBufferFrames;
        if (const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0)) {
            std::this_thread::sleep_for(100ms);
            paused = WakeupsPerSecond(span);
            SDL_CloseAudioDevice(device);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The player after one cue: when its output closes after the cue's end, and the wake-ups of
    // the seconds after that, with the player's thread asleep.
    double closesAfterEndMs = -1;
    double after = -1;
    {
        auto owned = std::make_unique<SdlCuePlayer>(kFolder);
        SdlCuePlayer& player = *owned;
        const auto cueMs = std::chrono::milliseconds(CueBytes(kFolder + QStringLiteral("/A1.wav")) * 1000 / (44100 * 2));
        const auto start = Clock::now();
        player.PlayCue(QStringLiteral("A1.wav"));
        WaitFor([&] { return player.outputState().settled; }, 40s);
        if (player.outputState().open && WaitFor([&] { return !player.outputState().open; }, 10s))
            closesAfterEndMs = Ms(Clock::now() - start - cueMs);
        // The close itself (SDL drains two buffers) runs on a little after the output is reported closed.
        std::this_thread::sleep_for(100ms);
        after = WakeupsPerSecond(span);
        Destroy(owned, "with its output closed");
    }

    const auto show = [](double v) { return v < 0 ? std::string("   -") : std::to_string(static_cast<int>(v + 0.5)); };
    std::printf("%-10s wake-ups/s: bare SDL device paused %4s | player, from 100 ms after its output closed %4s"
                "  (closed %s ms after the cue's end; linger %lld ms)\n",
                label.c_str(), show(paused).c_str(), show(after).c_str(), show(closesAfterEndMs).c_str(),
                static_cast<long long>(CueTiming{}.linger.count()));
}

// A program is left while its player's thread waits inside SDL's audio initialisation for a
// sound server that accepted the connection and never answers: the time from telling it to leave
// to the end of its process, and how much of that destroying the player took.
void RunLeavingStalled()
{
    virel::test::StalledSoundServer server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server.address()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CUE_LEAVER), {kFolder});
    if (!program.waitForStarted() || !server.awaitClient(10s)) {
        std::printf("stalled sound server: the player never connected (no PulseAudio client library?)\n");
        return;
    }
    std::this_thread::sleep_for(100ms);
    QElapsedTimer clock;
    clock.start();
    program.write("\n");
    program.closeWriteChannel();
    const bool ended = program.waitForFinished(90000);
    const qint64 endedMs = clock.elapsed();
    const QByteArray destroyMs = program.readAllStandardOutput().trimmed();
    if (!ended) {
        std::printf("stalled sound server: the program had not ended %lld ms after it was left\n", static_cast<long long>(endedMs));
        return;
    }
    std::printf("stalled sound server: the program ended %lld ms after it was left (destroying the player took %s ms)\n",
                static_cast<long long>(endedMs), destroyMs.constData());
}

// The longest cue a player takes (30 s at 192,000 Hz, 8 channels of 32-bit float: 184 MB, here a
// hole that costs no disk): how long its decode takes, and how long leaving takes during it.
void RunLeavingDuringDecode(const QString& folder)
{
    constexpr std::uint32_t kRate = 192000, kChannels = 8, kDataBytes = 30 * kRate * kChannels * 4;
    QFile file(folder + QStringLiteral("/APLAUSO.wav"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.putChar(static_cast<char>(value >> (8 * i)));
    };
    file.write("RIFF");
    put(36 + kDataBytes, 4);
    file.write("WAVEfmt ");
    put(16, 4);
    put(3, 2); // float
    put(kChannels, 2);
    put(kRate, 4);
    put(kRate * kChannels * 4, 4);
    put(kChannels * 4, 2);
    put(32, 2);
    file.write("data");
    put(kDataBytes, 4);
    file.resize(44 + qint64(kDataBytes));
    file.close();

    auto owned = std::make_unique<SdlCuePlayer>(folder);
    const auto start = Clock::now();
    owned->PlayCue(QStringLiteral("APLAUSO.wav"));
    WaitFor([&] { return owned->outputState().settled; }, 20s);
    std::printf("the longest cue (30 s, 192 kHz, 8 channels, float) decodes in %.0f ms at its first press\n", Ms(Clock::now() - start));
    Destroy(owned, "after it");
    owned = std::make_unique<SdlCuePlayer>(folder);
    owned->PlayCue(QStringLiteral("APLAUSO.wav"));
    std::this_thread::sleep_for(100ms);
    Destroy(owned, "100 ms into its decode");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The disk driver announces itself at every open.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

    const int cues = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    std::vector<std::string> drivers;
    for (int i = 2; i < argc; ++i)
        drivers.emplace_back(argv[i]);
    if (drivers.empty())
        drivers = {"dummy", "disk", "default"};

    QTemporaryDir dir;
    const QString diskFile = dir.path() + QStringLiteral("/device.raw");
    // PulseAudio without a server named: one of the bench's own.
    std::optional<PrivateSoundServer> server;
    if (std::find(drivers.begin(), drivers.end(), "pulseaudio") != drivers.end() && qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        server.emplace();
        if (server->ready() && server->listenToOutput()) {
            qputenv("PULSE_SERVER", server->address());
            std::printf("pulseaudio: a private PulseAudio server with a null sink, recorded at 5 ms (parec) so that it runs in real "
                        "time as a sound card does, at %s\n",
                        server->address().constData());
        } else {
            std::printf("pulseaudio: no private PulseAudio server could be started (is the pulseaudio package installed?)\n");
            server.reset();
        }
    }
    std::printf("Cue latency: PlayCue to first buffer handed to the device (goal: with buffer under 15 ms median, 20 ms p99)\n");
    for (const auto& driver : drivers) {
        UseDriver(driver == "default" ? std::string() : driver, diskFile);
        RunLatency(driver, cues, driver == "pulseaudio" && server ? &*server : nullptr);
    }
    std::printf("\nWake-ups of the whole process (voluntary context switches, 3 s windows; goal after the close: ~0)\n");
    for (const auto& driver : drivers) {
        UseDriver(driver == "default" ? std::string() : driver, diskFile);
        RunWakeups(driver);
    }
    std::printf("\nLeaving the program (goal: ended within 500 ms)\n");
    RunLeavingStalled();
    UseDriver("dummy", diskFile);
    RunLeavingDuringDecode(dir.path());
    return 0;
}
