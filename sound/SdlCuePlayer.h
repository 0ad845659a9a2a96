#pragma once

#include "CueMailbox.h"
#include "CuePlayer.h"
#include "CueWorker.h"

#include <QString>

#include <memory>
#include <stop_token>
#include <thread>

namespace virel {

// Plays the cue files of the program folder through SDL's audio, one at a time, on a thread of
// its own: PlayCue only hands the name over, and all of SDL's audio work (starting and stopping
// the subsystem, opening, queueing, closing) happens on that thread, so the game's thread never
// waits for a sound server or for SDL draining its buffers. Each file is decoded at its first cue
// and kept while it stays as it was (CueCache); the device opens at the first cue (or at WarmUp)
// and closes a linger after the last cue has ended (CueTiming), in a game as outside one: a box
// that waits for the player finds it closed, and the process idle. No event loop is needed.
// SDL picks its driver at each open; tests choose one with the SDL_AUDIODRIVER environment
// variable (and SDL_DISKAUDIOFILE for the "disk" driver) while no cue is on its way. SDL's audio
// is started and stopped per player, so one player at a time per process.
class SdlCuePlayer final : public CuePlayer {
public:
    explicit SdlCuePlayer(QString programFolder, CueTiming timing = {});
    // Cuts the cue that is sounding and closes the output: it waits for the step the thread is in
    // (a close, a few ms; a decode gives up within a few ms), sees the device take one more buffer (a period) and
    // closes it (25 ms). A device that takes nothing for 150 ms (a stalled sound server; one that
    // is slow to ask for more looks the same) is left open to SDL rather than waited for, as the
    // process is ending anyway. An open under way is not waited for at all (a stalled sound
    // server holds it until its client library gives up, after 30 s): the thread, which shares
    // the player's state, is let go to finish by itself.
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer&) = delete;
    SdlCuePlayer& operator=(const SdlCuePlayer&) = delete;

    void PlayCue(const QString& name) override;

    // Has the thread open the audio output and keep it for a linger: the libraries and the sound
    // server are met before the first cue, and a cue due within the linger finds the output open
    // instead of waiting for an open (CueTiming). A failure leaves the output to the cue, which
    // tries again.
    void WarmUp() override;

private:
    // What the game's thread and the player's thread share; either may be the last to let go.
    struct Shared {
        Shared(QString programFolder, CueTiming timing) : worker(std::move(programFolder), timing, mailbox, exit) {}
        CueMailbox mailbox;
        WorkerExit exit;
        CueWorker worker;
    };

    std::shared_ptr<Shared> shared_;
    std::stop_source stop_;
    std::thread thread_;
};

} // namespace virel
