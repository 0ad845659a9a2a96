#include "TimerService.h"

#include <algorithm>
#include <tuple>

namespace virel {

TimerService::TimerService(Clock& clock) : clock_(clock)
{
}

TimerService::~TimerService()
{
    for (Timer* timer : timers_)
        timer->enabled_ = false;
}

Micros TimerService::base() const
{
    // While held, time stands still for the window's timers.
    return held() ? holdStart_ : clock_.now();
}

void TimerService::changed()
{
    if (serving_ == 0 && scheduleChanged_)
        scheduleChanged_();
}

void TimerService::add(Timer& timer)
{
    timers_.push_back(&timer);
}

void TimerService::remove(Timer& timer)
{
    std::erase(timers_, &timer);
    changed();
}

void TimerService::switched(Timer& timer, bool on)
{
    if (watcherDepth_ == 0)
        markDirty();
    if (on && !timer.enabled_) {
        timer.due_ = base() + timer.interval_;
        timer.order_ = ++order_;
    }
    timer.enabled_ = on;
    changed();
}

void TimerService::markDirty()
{
    if (dirty_)
        return;
    dirty_ = true;
    // A sleeping watcher's ticks were skipped, not lost: it is due at the latest tick of its
    // rhythm that has passed, ordered as if it had just been set, as it would be had it gone
    // on ticking unseen.
    const Micros now = base();
    for (Timer* timer : timers_) {
        if (timer->kind_ != Timer::Kind::Watcher || !timer->enabled_ || timer->due_ >= now)
            continue;
        timer->due_ += timer->interval_ * ((now - timer->due_) / timer->interval_);
        timer->order_ = ++order_;
    }
}

std::optional<Micros> TimerService::nextDue() const
{
    if (held())
        return std::nullopt;
    std::optional<Micros> next;
    for (const Timer* timer : timers_) {
        if (!timer->enabled_ || (timer->kind_ == Timer::Kind::Watcher && !dirty_))
            continue;
        if (!next || timer->due_ < *next)
            next = timer->due_;
    }
    return next;
}

Timer* TimerService::firstDue(Micros limit) const
{
    Timer* first = nullptr;
    for (Timer* timer : timers_) {
        if (!timer->enabled_ || timer->due_ > limit || (timer->kind_ == Timer::Kind::Watcher && !dirty_))
            continue;
        if (!first || std::tie(timer->due_, timer->order_) < std::tie(first->due_, first->order_))
            first = timer;
    }
    return first;
}

bool TimerService::serveNext(Micros limit)
{
    if (held())
        return false;
    Timer* timer = firstDue(std::min(limit, clock_.now()));
    if (!timer)
        return false;

    // The next tick is set before the handler runs, so that it is ordered before any timer
    // the handler arms; ticks that have passed meanwhile fold into this one.
    const Micros now = clock_.now();
    Micros next = timer->due_ + timer->interval_;
    if (next <= now)
        next = timer->due_ + timer->interval_ * ((now - timer->due_) / timer->interval_ + 1);
    timer->due_ = next;
    timer->order_ = ++order_;

    const bool watcher = timer->kind_ == Timer::Kind::Watcher;
    if (watcher) {
        dirty_ = false;
        ++watcherDepth_;
    } else {
        markDirty();
    }
    // No handler waits in a modal window (the windows open theirs from the event loop), so the
    // timer and the service outlive every tick.
    ++serving_;
    timer->onTick_();
    --serving_;
    if (watcher)
        --watcherDepth_;
    return true;
}

void TimerService::serveDue()
{
    const Micros limit = clock_.now();
    while (serveNext(limit)) {
    }
}

void TimerService::hold()
{
    if (holds_++ == 0)
        holdStart_ = clock_.now();
    changed();
}

void TimerService::release()
{
    if (--holds_ > 0)
        return;
    const Micros stopped = clock_.now() - holdStart_;
    for (Timer* timer : timers_)
        timer->due_ += stopped;
    changed();
}

Timer::Timer(TimerService& service, std::chrono::milliseconds interval, std::function<void()> onTick,
             bool enabled, Kind kind)
    : service_(service), interval_(std::max(interval, std::chrono::milliseconds(1))),
      onTick_(std::move(onTick)), kind_(kind)
{
    service_.add(*this);
    if (enabled)
        setEnabled(true);
}

Timer::~Timer()
{
    service_.remove(*this);
}

void Timer::setEnabled(bool on)
{
    service_.switched(*this, on);
}

} // namespace virel
