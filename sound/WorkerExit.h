#pragma once

#include <condition_variable>
#include <mutex>

namespace virel {

// How the cue player's end meets its thread. The thread says when it enters a step that may block
// for good (opening the output: a sound server that stopped answering holds SDL's initialisation
// until its client library gives up) and when it has finished. The player that is leaving waits
// for the thread only while it is in no such step, so leaving never waits on a sound server.
class WorkerExit {
public:
    // The thread, before a step that may block for good: false once the player is leaving, and
    // then the step is not taken.
    bool enterBlockingStep();
    void leaveBlockingStep();
    // The thread's last word: nothing of the player's is touched after it.
    void finished();

    // The player, once it has asked the thread to stop: waits until the thread has finished
    // (true) or is inside a blocking step (false: it is left to end by itself).
    bool awaitEnd();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool leaving_ = false;
    bool blocking_ = false;
    bool finished_ = false;
};

} // namespace virel
