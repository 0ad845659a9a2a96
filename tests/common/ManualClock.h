#pragma once

#include "Clock.h"

#include <chrono>
#include <vector>

namespace virel {

// Time that stands still until a test moves it. Moving it serves every tick of every attached
// service at the moment it falls due, one at a time, as a real run with instant handlers would.
class ManualClock final : public Clock {
public:
    Micros now() const override { return now_; }
    void attach(TimerService& service) override;
    void detach(TimerService& service) override;

    void advance(std::chrono::milliseconds by) { advanceTo(now_ + by); }
    void advanceTo(Micros until);
    // Time passes inside a handler that holds the thread: nothing is served meanwhile.
    void spend(std::chrono::milliseconds by) { now_ += by; }

private:
    Micros now_{0};
    std::vector<TimerService*> services_;
};

} // namespace virel
