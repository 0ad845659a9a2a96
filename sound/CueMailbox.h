#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace virel {

// What the game's thread asks of the cue worker, and the worker's sleep until it is asked. Only
// the latest cue is kept: one that the worker has not reached yet would be cut at once anyway.
// Posting holds the lock for a few instructions and never waits for the worker.
class CueMailbox {
public:
    using Clock = std::chrono::steady_clock;

    struct Request {
        std::optional<QString> cue; // a file name of the program folder
        bool warmUp = false;
    };

    void postCue(QString name);
    void postWarmUp();

    // Sleeps until a request waits, a stop is asked for or the deadline (none: no deadline)
    // passes; true for a request or a stop.
    bool wait(const std::stop_token& stop, std::optional<Clock::time_point> deadline);
    // Everything posted since the last take, if anything was.
    std::optional<Request> take();

private:
    // Makes the change under the lock and wakes the worker outside the lock.
    template <class Change>
    void post(Change&& change)
    {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        arrived_.notify_one();
    }
    bool waiting() const { return cue_.has_value() || warmUp_; }

    std::mutex mutex_;
    std::condition_variable_any arrived_;
    std::optional<QString> cue_;
    bool warmUp_ = false;
};

} // namespace virel
