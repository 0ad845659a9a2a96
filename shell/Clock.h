#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace virel {

using Micros = std::chrono::microseconds;

// A wake-up call of a clock: once the time it is set to has come, it rings on the program's
// thread, once. Setting it again moves it; cancelled or destroyed, it rings no more.
class Alarm {
public:
    virtual ~Alarm() = default;
    virtual void ringAt(Micros due) = 0;
    virtual void cancel() = 0;
};

// The time the timer service runs on, and the alarms that wake it. The program reads the steady
// clock; tests move a manual one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;
    virtual std::unique_ptr<Alarm> alarm(std::function<void()> ring) = 0;
};

// The system's steady clock; its alarms are precise timers of the event loop.
class SteadyClock final : public Clock {
public:
    Micros now() const override;
    std::unique_ptr<Alarm> alarm(std::function<void()> ring) override;
};

} // namespace virel
