#include "Games.h"

#include "PlayerThreads.h"
#include "SdlCuePlayer.h"

#include <random>
#include <thread>

namespace cue_latency {

namespace {

using namespace std::chrono_literals;
using virel::SdlCuePlayer;

// Polls the player until the device has begun to take the cue (at most 60 ms), then sleeps to
// the next moment of the script.
void Ask(SdlCuePlayer& player, std::vector<Cue>& cues, Kind kind, const QString& name, std::uint32_t bytes)
{
    Cue cue{kind, name, Clock::now()};
    player.PlayCue(name);
    const auto giveUp = cue.asked + 60ms;
    while (Clock::now() < giveUp) {
        const virel::CueOutputState state = player.outputState();
        if (state.settled && state.open && state.queuedBytes < bytes) {
            cue.queuedMs = Ms(Clock::now() - cue.asked);
            break;
        }
        std::this_thread::sleep_for(100us);
    }
    cues.push_back(cue);
}

// A box waits: the wake-ups and CPU of the player's threads from a second after the last cue
// ended, over three seconds.
void BoxWaits(pid_t recorder, Result& result, Clock::time_point lastEnds)
{
    std::this_thread::sleep_until(lastEnds + 1s);
    const Span span(recorder);
    std::this_thread::sleep_for(3s);
    result.boxWakeups += span.wakeupsPerSecond();
    result.boxCpu += span.cpuPercent();
    ++result.boxes;
}

} // namespace

Result PlayGames(int games, int rounds, const Recording* recording, const std::function<int()>& underruns)
{
    Result result;
    const CueFolder folder;
    const pid_t recorder = recording ? recording->readerTid() : 0;
    const std::uint32_t toneBytes = static_cast<std::uint32_t>(folder.samples(PadCue(0)).size() * 2);
    const std::uint32_t applauseBytes = static_cast<std::uint32_t>(folder.samples(ApplauseCue()).size() * 2);
    std::mt19937 random(20);
    const int underrunsBefore = underruns ? underruns() : -1;
    std::vector<Cue> cues;
    SdlCuePlayer player(folder.path());
    // A desktop's player has met its sound server before the first game.
    player.WarmUp();
    std::this_thread::sleep_for(1500ms);
    double playSeconds = 0;
    for (int game = 1; game <= games; ++game) {
        const bool last = game == games;
        Span play(recorder);
        auto at = Clock::now() + 300ms; // JUGAR's start pause
        Clock::time_point lastEnds;
        for (int round = 1; round <= rounds + (last ? 0 : 1); ++round) {
            const bool timesOut = round > rounds;
            at += 200ms; // the lighting clock's first tick
            std::vector<int> pads;
            for (int i = 0; i < round; ++i) {
                pads.push_back(std::uniform_int_distribution<int>(0, 3)(random));
                // The game readies the output as it starts the lighting clock.
                std::this_thread::sleep_until(at - 200ms);
                player.WarmUp();
                std::this_thread::sleep_until(at);
                Ask(player, cues, Kind::Light, PadCue(pads.back()), toneBytes);
                at += 400ms;
                if (std::string s = AudioThreadScheduling(); !s.empty())
                    result.scheduling = std::move(s);
            }
            at -= 200ms; // the answer phase opens as the last pad goes dark
            const int presses = timesOut ? round / 2 : round;
            for (int i = 0; i < presses; ++i) {
                at += std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random));
                std::this_thread::sleep_until(at);
                Ask(player, cues, Kind::Key, PadCue(pads[i]), toneBytes);
            }
            lastEnds = at + 350ms;
            at += 3000ms;
        }
        if (last) {
            // The wrong press.
            at = lastEnds - 350ms + std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random));
            std::this_thread::sleep_until(at);
            Ask(player, cues, Kind::Key, PadCue(0), toneBytes);
            lastEnds = at + 350ms;
        }
        std::this_thread::sleep_until(lastEnds);
        playSeconds += play.seconds();
        result.playWakeups += play.wakeupsPerSecond() * play.seconds();
        result.playCpu += play.cpuPercent() * play.seconds();
        BoxWaits(recorder, result, lastEnds); // the score or time-out box
        if (last) {
            Ask(player, cues, Kind::Applause, ApplauseCue(), applauseBytes);
            BoxWaits(recorder, result, cues.back().asked + 2s); // the name entry
        }
        std::this_thread::sleep_for(1s);
    }
    result.playWakeups /= playSeconds;
    result.playCpu /= playSeconds;
    result.boxWakeups /= result.boxes;
    result.boxCpu /= result.boxes;
    if (underruns)
        result.underruns = underruns() - underrunsBefore;
    for (const Cue& cue : cues) {
        if (std::isnan(cue.queuedMs))
            continue;
        (cue.kind == Kind::Light ? result.queueLight : result.queueKey).push_back(cue.queuedMs);
    }
    if (recording)
        result.heard = Analyse(*recording, folder, cues);
    return result;
}

} // namespace cue_latency
