/*
 * Measures how long leaving takes while a cue player is busy, and prints the figures. The stalled
 * server case needs a process of its own, since the time to its end is what counts; the decode
 * case destroys players inside this process. Both use the applause cue's name or folder as the
 * game would.
 */
#include "Leaving.h"

#include "Cues.h"
#include "PlayerThreads.h"
#include "SdlCuePlayer.h"
#include "StalledSoundServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <memory>
#include <thread>

namespace cue_latency {

using namespace std::chrono_literals;
using virel::SdlCuePlayer;

void RunLeavingStalled()
{
    // Destruction runs in reverse order, so the program goes before the folder and the server it
    // uses. On the early returns QProcess kills a program that still runs.
    virel::test::StalledSoundServer server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server.address()));
    const CueFolder folder;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CUE_LEAVER), {folder.path()});
    // The player asks the server its name as it starts, gives up, and then SDL connects.
    if (!program.waitForStarted() || !server.awaitClient(10s) || !server.awaitClient(10s)) {
        std::printf("stalled sound server: the player never connected (no PulseAudio client library?)\n");
        return;
    }
    std::this_thread::sleep_for(100ms);
    QElapsedTimer clock;
    clock.start();
    // The clock already runs when the newline tells the program to leave. QProcess only buffers
    // the write; waitForFinished sends it, as no event loop runs here.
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

void RunLeavingDuringDecode(const QString& folder)
{
    // 30 * 192000 * 8 * 4 is 184,320,000 bytes, which fits in 32 bits.
    constexpr std::uint32_t kLongRate = 192000, kChannels = 8, kDataBytes = 30 * kLongRate * kChannels * 4;
    QFile file(folder + QLatin1Char('/') + ApplauseCue());
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Writes the low byte first, as RIFF wants: put(16, 4) gives 16, 0, 0, 0.
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.putChar(static_cast<char>(value >> (8 * i)));
    };
    file.write("RIFF");
    // The RIFF size leaves out its own 8 bytes of the 44-byte header, hence 36.
    put(36 + kDataBytes, 4);
    file.write("WAVEfmt ");
    put(16, 4);
    put(3, 2); // float
    put(kChannels, 2);
    put(kLongRate, 4);
    put(kLongRate * kChannels * 4, 4);
    put(kChannels * 4, 2);
    put(32, 2);
    file.write("data");
    put(kDataBytes, 4);
    // Extends the file without writing the data; the extension reads as zeros, which are valid
    // float silence.
    file.resize(44 + qint64(kDataBytes));
    file.close();

    const auto destroy = [](std::unique_ptr<SdlCuePlayer>& player, const char* when) {
        const auto start = Clock::now();
        player.reset();
        std::printf("  destroying the player %s took %.1f ms\n", when, Ms(Clock::now() - start));
    };
    auto owned = std::make_unique<SdlCuePlayer>(folder);
    const auto start = Clock::now();
    owned->PlayCue(ApplauseCue());
    // Gives up after 20 s, so a figure of about 20,000 ms means that no audio thread was seen.
    while (!AudioThreadRuns() && Clock::now() - start < 20s)
        std::this_thread::sleep_for(1ms);
    std::printf("the longest cue (30 s, 192 kHz, 8 channels, float) decodes in %.0f ms at its first press\n", Ms(Clock::now() - start));
    destroy(owned, "after it");
    owned = std::make_unique<SdlCuePlayer>(folder);
    owned->PlayCue(ApplauseCue());
    // The figure tells of leaving during a decode only if the decode printed above took longer
    // than these 100 ms.
    std::this_thread::sleep_for(100ms);
    destroy(owned, "100 ms into its decode");
}

} // namespace cue_latency
