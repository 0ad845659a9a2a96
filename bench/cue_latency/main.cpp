// Cue latency: the time from PlayCue to the first buffer of the cue handed to the audio device,
// and the device's buffer length; then the wake-ups of the process while the output sits silent.
//
//   build/bench/bench_cue_latency [cues] [driver...]   e.g.  build/bench/bench_cue_latency 400 dummy disk
//
// Without drivers it runs SDL's "dummy" and "disk" drivers (timed like a real device, no sound
// card needed) and the machine's own default output, if it has one.

#include "SdlCuePlayer.h"
#include "Wakeups.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using virel::SdlCuePlayer;

namespace {

struct Figures {
    double median = 0, p99 = 0, max = 0;
};

Figures Summarise(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    return {at(0.5), at(0.99), ms.back()};
}

void Pump(std::chrono::milliseconds span)
{
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Starts a cue and returns the milliseconds until the device has taken its first buffer, or a
// negative number if it never did; `call` gets the time PlayCue itself took.
double TimeToFirstBuffer(SdlCuePlayer& player, const QString& cue, std::uint32_t cueBytes, std::vector<double>& call)
{
    const auto start = Clock::now();
    player.PlayCue(cue);
    call.push_back(Ms(Clock::now() - start));
    if (!player.outputState().open)
        return -1;
    while (player.outputState().queuedBytes >= cueBytes) {
        if (Clock::now() - start > 2s)
            return -1;
        std::this_thread::sleep_for(20us);
    }
    return Ms(Clock::now() - start);
}

// Wake-ups per second over `span` while the main thread sleeps through it.
double WakeupsPerSecond(std::chrono::milliseconds span)
{
    const long before = VoluntarySwitches();
    std::this_thread::sleep_for(span);
    return static_cast<double>(VoluntarySwitches() - before - 1) * 1000.0 / static_cast<double>(span.count());
}

std::uint32_t CueBytes(const QString& path)
{
    return static_cast<std::uint32_t>(QFile(path).size() - 44);
}

void RunDriver(const std::string& driver, int cues, const QString& diskFile)
{
    if (driver.empty())
        qunsetenv("SDL_AUDIODRIVER");
    else
        qputenv("SDL_AUDIODRIVER", driver.c_str());
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    const std::string label = driver.empty() ? std::string("default") : driver;

    const QString folder = QStringLiteral(VIREL_PROGRAM_DIR);
    const QString names[] = {QStringLiteral("A1.wav"), QStringLiteral("A2.wav"), QStringLiteral("A3.wav"), QStringLiteral("A4.wav")};
    const std::uint32_t bytes = CueBytes(folder + QStringLiteral("/A1.wav"));

    // Cues in quick succession, the device already open: each new cue cuts the last, at a
    // random moment of the device's period.
    std::mt19937 random(7);
    std::vector<double> warm, warmCall;
    int bufferFrames = 0;
    int rate = 0;
    {
        SdlCuePlayer player(folder);
        const auto start = Clock::now();
        player.warmUp();
        const double warmUpMs = Ms(Clock::now() - start);
        if (TimeToFirstBuffer(player, names[0], bytes, warmCall) < 0) {
            std::printf("%-8s no audio output could be opened (the failed attempt took %.1f ms): every cue is silent\n",
                        label.c_str(), warmUpMs);
            return;
        }
        std::printf("%-8s warmUp (open and close) took %.1f ms\n", label.c_str(), warmUpMs);
        bufferFrames = player.outputState().bufferFrames;
        rate = player.outputState().rate;
        for (int i = 0; i < cues; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(random)));
            QCoreApplication::processEvents();
            const double ms = TimeToFirstBuffer(player, names[i % 4], bytes, warmCall);
            if (ms >= 0)
                warm.push_back(ms);
        }
    }

    // The first cue after the program has been silent: the output is opened anew.
    std::vector<double> cold, coldCall;
    {
        SdlCuePlayer player(folder, {0ms, 0ms});
        for (int i = 0; i < std::max(10, cues / 20); ++i) {
            while (player.outputState().open)
                Pump(5ms);
            const double ms = TimeToFirstBuffer(player, names[i % 4], bytes, coldCall);
            if (ms >= 0)
                cold.push_back(ms);
        }
    }

    const double bufferMs = 1000.0 * bufferFrames / rate;
    const Figures w = Summarise(warm);
    const Figures c = Summarise(cold);
    const Figures wc = Summarise(warmCall);
    const Figures cc = Summarise(coldCall);
    std::printf("%-8s buffer %4d frames = %5.1f ms\n", label.c_str(), bufferFrames, bufferMs);
    std::printf("%-8s open device   (%3zu cues): to first buffer median %5.2f  p99 %5.2f  max %5.2f ms;"
                "  with buffer median %5.1f  p99 %5.1f ms\n",
                "", warm.size(), w.median, w.p99, w.max, w.median + bufferMs, w.p99 + bufferMs);
    std::printf("%-8s device reopened (%3zu cues): to first buffer median %5.2f  p99 %5.2f  max %5.2f ms;"
                "  with buffer median %5.1f  p99 %5.1f ms\n",
                "", cold.size(), c.median, c.p99, c.max, c.median + bufferMs, c.p99 + bufferMs);
    std::printf("%-8s PlayCue call itself: open device median %5.2f  p99 %5.2f  max %5.2f ms;"
                "  reopening median %5.2f  p99 %5.2f  max %5.2f ms\n",
                "", wc.median, wc.p99, wc.max, cc.median, cc.p99, cc.max);
}

void RunWakeups(const std::string& driver, const QString& diskFile)
{
    if (driver.empty())
        qunsetenv("SDL_AUDIODRIVER");
    else
        qputenv("SDL_AUDIODRIVER", driver.c_str());
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    const std::string label = driver.empty() ? std::string("default") : driver;
    constexpr auto span = 3000ms;

    // A bare SDL device, opened and left paused.
    double paused = -1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        if (const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0)) {
            std::this_thread::sleep_for(100ms);
            paused = WakeupsPerSecond(span);
            SDL_CloseAudioDevice(device);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The player after a cue: first while it holds the device open, then once it has closed it.
    SdlCuePlayer player(QStringLiteral(VIREL_PROGRAM_DIR), {span + 1000ms, 5000ms});
    player.PlayCue(QStringLiteral("A1.wav"));
    const bool opened = player.outputState().open;
    while (player.outputState().queuedBytes > 0)
        Pump(5ms);
    Pump(100ms);
    const double holding = opened ? WakeupsPerSecond(span) : -1;
    while (player.outputState().open)
        Pump(20ms);
    const double closed = WakeupsPerSecond(span);

    const auto show = [](double v) { return v < 0 ? std::string("   -") : std::to_string(static_cast<int>(v + 0.5)); };
    std::printf("%-8s wake-ups/s: bare SDL device paused %4s | player holding device after cue %4s | player after idle close %4s\n",
                label.c_str(), show(paused).c_str(), show(holding).c_str(), show(closed).c_str());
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
        drivers = {"dummy", "disk", ""};

    QTemporaryDir dir;
    const QString diskFile = dir.path() + QStringLiteral("/device.raw");
    std::printf("Cue latency: PlayCue to first buffer handed to the device (goal: with buffer under 30 ms)\n");
    for (const auto& driver : drivers)
        RunDriver(driver == "default" ? std::string() : driver, cues, diskFile);
    std::printf("\nIdle wake-ups of the whole process (voluntary context switches, %s)\n", "3 s windows");
    for (const auto& driver : drivers)
        RunWakeups(driver == "default" ? std::string() : driver, diskFile);
    return 0;
}
