/*
 * Reads the steady clock in microseconds and makes alarms that wait on a single-shot timer of the
 * event loop. An alarm measures its wait against the clock that made it, so that clock must
 * outlive it.
 */
#include "Clock.h"

#include <QTimer>

#include <algorithm>

namespace virel {

namespace {

class SteadyAlarm final : public Alarm {
public:
    SteadyAlarm(const Clock& clock, std::function<void()> ring) : clock_(clock)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, std::move(ring));
    }

    void ringAt(Micros due) override
    {
        // Rounded up: waking before the due time would only ring for nothing.
        const auto wait = (due - clock_.now()).count();
        // A wait of 1500 microseconds becomes 2 ms, a due time already past becomes 0.
        const auto ms = std::max<long long>(0, (wait + 999) / 1000);
        timer_.start(static_cast<int>(std::min<long long>(ms, 1LL << 30)));
    }
    void cancel() override { timer_.stop(); }

private:
    const Clock& clock_;
    QTimer timer_;
};

} // namespace

Micros SteadyClock::now() const
{
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
}

std::unique_ptr<Alarm> SteadyClock::alarm(std::function<void()> ring)
{
    return std::make_unique<SteadyAlarm>(*this, std::move(ring));
}

} // namespace virel
