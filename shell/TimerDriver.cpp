/*
 * Keeps one alarm set to the service's next due time, and holds the service while the window is
 * blocked by a modal one.
 */
#include "TimerDriver.h"

#include <QEvent>

namespace virel {

TimerDriver::TimerDriver(TimerService& service, QObject& window)
    : service_(service), alarm_(service.clock().alarm([this] { ring(); }))
{
    window.installEventFilter(this);
    service_.setScheduleChanged([this] { rearm(); });
    rearm();
}

TimerDriver::~TimerDriver()
{
    // The callback captures this, so it goes first: the release below would otherwise re-arm the
    // alarm of a driver being destroyed.
    service_.setScheduleChanged({});
    if (blocked_)
        service_.release();
}

bool TimerDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Qt tells a window when a modal window comes over it and when none is left.
    if (event->type() == QEvent::WindowBlocked && !blocked_) {
        // Holds nest, so the flag keeps this driver to one hold and one matching release.
        blocked_ = true;
        service_.hold();
    } else if (event->type() == QEvent::WindowUnblocked && blocked_) {
        blocked_ = false;
        service_.release();
    }
    return QObject::eventFilter(watched, event);
}

void TimerDriver::ring()
{
    service_.serveDue();
    // The service reports no schedule change while a handler runs, so the alarm is set again here.
    rearm();
}

void TimerDriver::rearm()
{
    if (const auto due = service_.nextDue())
        alarm_->ringAt(*due);
    else
        alarm_->cancel();
}

} // namespace virel
