#pragma once

#include "Clock.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace virel {

// Time that stands still until a test moves it. Moving it rings every alarm set on it at the
// moment its time comes, earliest first, and after each ring runs what was queued to the event
// loop, so that the timers they wake tick as in a real run with instant handlers.
class ManualClock final : public Clock {
public:
    Micros now() const override { return now_; }
    std::unique_ptr<Alarm> alarm(std::function<void()> ring) override;

    void advance(std::chrono::milliseconds by) { advanceTo(now_ + by); }
    void advanceTo(Micros until);
    // Moves to the next alarm and rings it, with any others due then; false when none is set.
    bool advanceToNextAlarm();
    // Time passes inside a handler that holds the thread: nothing rings meanwhile.
    void spend(std::chrono::milliseconds by) { now_ += by; }
    // Whether an alarm is ringing: what happens now happens inside the handler it woke.
    bool ringing() const { return ringing_ > 0; }

private:
    class ManualAlarm;
    Micros now_{0};
    int ringing_ = 0;
    std::uint64_t order_ = 0;
    std::vector<ManualAlarm*> alarms_;
};

} // namespace virel
