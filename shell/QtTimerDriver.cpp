/*
 * Keeps one timer armed for the service's next due tick: a timeout serves what is due and arms it
 * again, as does a schedule change.
 */
#include "QtTimerDriver.h"

namespace virel {

QtTimerDriver::QtTimerDriver(TimerService& service, QObject* parent) : QObject(parent), service_(service)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtTimerDriver::fire);
    service_.setScheduleChanged([this] { rearm(); });
    rearm();
}

QtTimerDriver::~QtTimerDriver()
{
    // The callback captures this object, so the service must drop it first.
    service_.setScheduleChanged({});
}

void QtTimerDriver::fire()
{
    service_.serveDue();
    rearm();
}

void QtTimerDriver::rearm()
{
    const auto due = service_.nextDue();
    if (!due) {
        timer_.stop();
        return;
    }
    const auto wait = *due - service_.clock().now();
    // Round up: waking before the due time would only spin once more.
    const auto ms = std::max<long long>(0, (wait.count() + 999) / 1000);
    // The cap, about 12 days, fits an int; waking early just rearms.
    timer_.start(static_cast<int>(std::min<long long>(ms, 1LL << 30)));
}

} // namespace virel
