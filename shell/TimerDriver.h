#pragma once

#include "Clock.h"
#include "TimerService.h"

#include <QObject>

#include <memory>

namespace virel {

// Serves a window's timers when their ticks fall due, woken by its clock's alarm, and holds them
// while a modal window is over that window: a box, or a window opened over it, stops the time for
// it, so that nothing times out while the player reads or types; every timer goes on where it
// stopped once nothing modal is over it. An idle window is never woken.
class TimerDriver final : public QObject {
public:
    TimerDriver(TimerService& service, QObject& window);
    ~TimerDriver() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rearm();
    void ring();

    TimerService& service_;
    std::unique_ptr<Alarm> alarm_;
    bool blocked_ = false;
};

} // namespace virel
