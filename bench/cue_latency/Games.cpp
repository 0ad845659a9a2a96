#include "Games.h"

#include "PlayerThreads.h"
#include "SdlCuePlayer.h"

#include <optional>
#include <random>
#include <thread>

namespace cue_latency {

namespace {

using namespace std::chrono_literals;
using virel::SdlCuePlayer;

void Ask(SdlCuePlayer& player, std::vector<Cue>& cues, Kind kind, const QString& name)
{
    cues.push_back({kind, name, Clock::now()});
    player.PlayCue(name);
}

// A box waits: the player's threads from a second after the last cue ended, over three seconds.
void BoxWaits(const PlayerThreads& threads, Result& result, Clock::time_point lastEnds)
{
    std::this_thread::sleep_until(lastEnds + 1s);
    Span span(threads);
    std::this_thread::sleep_for(3s);
    span.end();
    result.box.add(span);
}

} // namespace

Result PlayGames(int games, int rounds, const Recording* recording, const std::function<int()>& underruns)
{
    Result result;
    const CueFolder folder;
    const Clock::duration tone = std::chrono::microseconds(folder.samples(PadCue(0)).size() * 1'000'000 / kRate);
    std::mt19937 random(20);
    const int underrunsBefore = underruns ? underruns() : -1;
    std::vector<Cue> cues;
    const PlayerThreads threads;
    SdlCuePlayer player(folder.path());
    // A desktop's player has met its sound server before the first game.
    player.WarmUp();
    std::this_thread::sleep_for(1500ms);
    for (int game = 1; game <= games; ++game) {
        const bool last = game == games;
        Span play(threads);
        auto at = Clock::now() + 300ms; // JUGAR's start pause
        Clock::time_point lastEnds;
        for (int round = 1; round <= rounds + (last ? 0 : 1); ++round) {
            const bool timesOut = round > rounds;
            at += 200ms; // the lighting clock's first tick
            std::vector<int> pads;
            std::optional<Span> presented;
            for (int i = 0; i < round; ++i) {
                pads.push_back(std::uniform_int_distribution<int>(0, 3)(random));
                // The game readies the output as it starts the lighting clock.
                std::this_thread::sleep_until(at - 200ms);
                player.WarmUp();
                std::this_thread::sleep_until(at);
                if (!presented)
                    presented.emplace(threads);
                Ask(player, cues, Kind::Light, PadCue(pads.back()));
                at += 400ms;
                if (std::string s = AudioThreadScheduling(); !s.empty())
                    result.scheduling = std::move(s);
            }
            // The last tone ends before the first press can come.
            std::this_thread::sleep_until(cues.back().asked + tone);
            presented->end();
            result.presented.add(*presented);
            at -= 200ms; // the answer phase opens as the last pad goes dark
            const int presses = timesOut ? round / 2 : round;
            for (int i = 0; i < presses; ++i) {
                at += std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random));
                std::this_thread::sleep_until(at);
                Ask(player, cues, Kind::Key, PadCue(pads[i]));
            }
            lastEnds = at + tone;
            at += 3000ms;
        }
        if (last) {
            // The wrong press.
            at = lastEnds - tone + std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random));
            std::this_thread::sleep_until(at);
            Ask(player, cues, Kind::Key, PadCue(0));
            lastEnds = at + tone;
        }
        std::this_thread::sleep_until(lastEnds);
        play.end();
        result.play.add(play);
        BoxWaits(threads, result, lastEnds); // the score or time-out box
        if (last) {
            Ask(player, cues, Kind::Applause, ApplauseCue());
            BoxWaits(threads, result, cues.back().asked + 2s); // the name entry
        }
        std::this_thread::sleep_for(1s);
    }
    if (underruns)
        result.underruns = underruns() - underrunsBefore;
    if (recording)
        result.heard = Analyse(*recording, folder, cues);
    return result;
}

} // namespace cue_latency
