#pragma once

#include "Clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace virel {

class Timer;

// The timers of one window. Rules the game relies on:
//  - switching on a timer that is on changes nothing; off then on starts a full interval;
//  - a tick falls due one interval after the previous one fell due, not after its handler ended;
//  - due ticks are served one at a time in the order they fell due; on a tie the timer whose due
//    time was set first goes first;
//  - ticks missed while a handler held the thread are folded into one;
//  - while held (a box or window is over the window: TimerDriver.h, Hold) no tick is served,
//    and on release every timer goes on where it stopped;
//  - a watcher's handler only reacts to state, so its ticks are skipped while nothing else
//    (a tick or a switch) has happened since its last one: an idle window sleeps. The game's
//    input handlers switch a timer whenever they change what its watcher reads.
class TimerService {
public:
    explicit TimerService(Clock& clock);
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    Clock& clock() const { return clock_; }

    // When the next tick is due; nothing while held or while no timer can tick.
    std::optional<Micros> nextDue() const;
    // Serves every tick due by now, one at a time.
    void serveDue();

    // Time stands still for the timers from a hold to its release; holds nest.
    void hold();
    void release();
    bool held() const { return holds_ > 0; }

    // A hold for as long as it lives: over a box or window the game opens, from the command that
    // opens it to its close.
    class Hold {
    public:
        explicit Hold(TimerService& service) : service_(service) { service_.hold(); }
        ~Hold() { service_.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TimerService& service_;
    };

    // Called whenever nextDue() may have changed outside serving; the driver re-arms.
    void setScheduleChanged(std::function<void()> callback) { scheduleChanged_ = std::move(callback); }

private:
    friend class Timer;
    void add(Timer& timer);
    void remove(Timer& timer);
    void switched(Timer& timer, bool on);
    void markDirty();
    Micros base() const;
    void changed();
    Timer* firstDue(Micros limit) const;
    bool serveNext(Micros limit);

    Clock& clock_;
    std::vector<Timer*> timers_;
    std::uint64_t order_ = 0;
    int holds_ = 0;
    Micros holdStart_{};
    bool dirty_ = true;
    int watcherDepth_ = 0;
    int serving_ = 0;
    std::function<void()> scheduleChanged_;
};

// One timer of a window: `Interval` in milliseconds, `Enabled`, and a handler for each tick.
class Timer {
public:
    enum class Kind { Plain, Watcher };

    Timer(TimerService& service, std::chrono::milliseconds interval, std::function<void()> onTick,
          bool enabled = false, Kind kind = Kind::Plain);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    std::chrono::milliseconds interval() const { return std::chrono::duration_cast<std::chrono::milliseconds>(interval_); }

private:
    friend class TimerService;
    TimerService& service_;
    Micros interval_;
    std::function<void()> onTick_;
    Kind kind_;
    bool enabled_ = false;
    Micros due_{};
    std::uint64_t order_ = 0;
};

} // namespace virel
