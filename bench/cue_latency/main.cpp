// Cue latency and cleanness, as a player hears it: whole games played to the game's rhythm (each
// round's tones one every 400 ms, the player's presses at a player's pace, the next round 3.2 s
// after the last press, the boxes at the end), on a sound server's null sink that is recorded.
// From the recording: when each tone began after the pad lit or the key was pressed (median and
// p99), and the dropouts (a silent gap of 1 ms or more inside a tone); from the server's log, the
// underruns (a stream that ran dry and went on; not one that runs dry as it is closed). Of the
// process's cue player threads: wake-ups per second and CPU while a round is presented, over the
// whole game, and while a box waits after it, and thread by thread while presented; the
// scheduling the audio thread got. As a yardstick, the dropouts and underruns
// of a plain client (pacat, one stream of noise) with the same stream settings and the same load:
// what the server and the machine drop by themselves. Each server idle and with every core busy
// (stress-ng at normal priority, started and stopped here). Then how long a program takes to end
// when it is left while its player waits for a sound server that stopped answering, and while it
// decodes the longest cue.
//
//   build/bench/bench_cue_latency [games] [rounds] [server...] [idle|busy]
//     e.g.  build/bench/bench_cue_latency 3 8 pulseaudio pipewire dummy
// Without idle or busy, both.
//
// Servers.h names the servers. The files by job: the servers and the recorder (Servers, Recording,
// Child), what the recording says (Analysis, PlainClient), the games as played and the rows printed
// (Games, PlayerThreads, Rows, this file), and the program left while its player is stuck (Leaving).

#include "Games.h"
#include "Leaving.h"
#include "PlainClient.h"
#include "Recording.h"
#include "Rows.h"
#include "Servers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace cue_latency;

namespace {

// The rows of one server: idle, busy, or both.
struct Row {
    std::string server;
    const char* load;
    Result result;
};

void RunServer(const std::string& name, int games, int rounds, const std::vector<bool>& loads, bool userHold, std::vector<Row>& rows)
{
    const ServerUnderTest server(name, userHold);
    if (!server.failure().empty()) {
        PrintFailure(name, server.failure());
        return;
    }
    for (const bool busy : loads) {
        std::optional<Recording> recording;
        if (server.recordable()) {
            recording.emplace();
            // An idle null sink may render seconds ahead before its monitor delivers anything.
            for (int i = 0; i < 50 && !recording->running(); ++i)
                std::this_thread::sleep_for(100ms);
            std::this_thread::sleep_for(1500ms);
            if (!recording->running()) {
                PrintFailure(name, "the null sink could not be recorded (is parec there?)");
                return;
            }
        }
        std::optional<AllCoresBusy> load;
        if (busy) {
            load.emplace();
            if (!load->running()) {
                PrintFailure(name, "stress-ng could not be started (setup.sh test installs it)");
                continue;
            }
        }
        const std::function<int()> underruns = server.underruns();
        Result result = PlayGames(games, rounds, recording ? &*recording : nullptr, underruns);
        if (recording)
            result.reference = PlayReference(*recording, underruns);
        rows.push_back({name, busy ? "all cores busy" : "idle", std::move(result)});
        PrintRow(rows.back().server, rows.back().load, rows.back().result);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

    const auto usage = [&] {
        std::fprintf(stderr, "usage: %s [games] [rounds] [pulseaudio|pipewire|pipewire-native|dummy ...] [idle|busy]\n", argv[0]);
        return 2;
    };
    const auto count = [](const char* text) { return std::strspn(text, "0123456789") == std::strlen(text) ? std::atoi(text) : 0; };
    if ((argc > 1 && count(argv[1]) < 1) || (argc > 2 && count(argv[2]) < 1))
        return usage();
    const int games = argc > 1 ? count(argv[1]) : 3;
    const int rounds = argc > 2 ? count(argv[2]) : 8;
    std::vector<std::string> servers;
    std::vector<bool> loads = {false, true};
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "idle") == 0)
            loads = {false};
        else if (std::strcmp(argv[i], "busy") == 0)
            loads = {true};
        else if (ServerUnderTest::Known(argv[i]))
            servers.emplace_back(argv[i]);
        else
            return usage();
    }
    if (servers.empty())
        servers = {"pulseaudio", "pipewire", "dummy"};

    std::printf("Cue latency over %d played games of %d rounds (goals: tone after light within 10 ms median, 15 ms p99; after "
                "a key 20 ms p99; no underrun, no dropout; while a round is presented at most 400 wake-ups/s and 2 %% CPU; 0 wake-ups/s while a "
                "box waits)\n", games, rounds);
    std::printf("n/f: tones not found in the recording; wake-ups and CPU of the cue player's threads (every thread that "
                "lived, but the bench's own), while a round is presented (from its first tone asked to the end of its last) and "
                "in play (the whole game); plain client: pacat playing %d s of noise right after, with the player's "
                "stream settings, under the same load (RT: at the audio thread's priority): the server's own dropouts and underruns\n",
                kReferenceSeconds);
    PrintHeader();
    const bool userHold = qEnvironmentVariableIsSet("PULSE_LATENCY_MSEC");
    std::vector<Row> rows;
    for (const auto& server : servers)
        RunServer(server, games, rounds, loads, userHold, rows);

    std::printf("\nWhile a round is presented, by thread: wake-ups/s (CPU %% of a core)\n");
    for (const Row& row : rows)
        PrintThreads(row.server, row.load, row.result);

    std::printf("\nLeaving the program (goal: ended within 500 ms)\n");
    RunLeavingStalled();
    QTemporaryDir dir;
    qputenv("SDL_AUDIODRIVER", "dummy");
    RunLeavingDuringDecode(dir.path());
    return 0;
}
