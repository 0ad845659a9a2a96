#pragma once

#include <chrono>

namespace virel {

using Micros = std::chrono::microseconds;

class TimerService;

// The time the timer service runs on. The program reads the steady clock; tests move a manual one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;

    // A test clock serves the ticks of the services on it as it moves; a real one has nothing to do.
    virtual void attach(TimerService&) {}
    virtual void detach(TimerService&) {}
};

class SteadyClock final : public Clock {
public:
    Micros now() const override;
};

} // namespace virel
