#pragma once

#include "TimerService.h"

#include <QObject>
#include <QTimer>

namespace virel {

// Drives a timer service from the Qt event loop: one precise single-shot QTimer armed for the
// next due tick, so an idle window is never woken.
class QtTimerDriver final : public QObject {
public:
    explicit QtTimerDriver(TimerService& service, QObject* parent = nullptr);
    ~QtTimerDriver() override;

private:
    void rearm();
    void fire();

    TimerService& service_;
    QTimer timer_;
};

} // namespace virel
