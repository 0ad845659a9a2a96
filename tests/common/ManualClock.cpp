#include "ManualClock.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <optional>
#include <tuple>

namespace virel {

class ManualClock::ManualAlarm final : public Alarm {
public:
    ManualAlarm(ManualClock& clock, std::function<void()> ring) : clock_(clock), ring_(std::move(ring))
    {
        clock_.alarms_.push_back(this);
    }
    ~ManualAlarm() override { std::erase(clock_.alarms_, this); }

    void ringAt(Micros due) override
    {
        due_ = due;
        // A fresh number at each setting breaks ties: of two alarms due at the same moment, the
        // one set last rings last.
        order_ = ++clock_.order_;
    }
    void cancel() override { due_.reset(); }

    ManualClock& clock_;
    std::function<void()> ring_;
    std::optional<Micros> due_;
    std::uint64_t order_ = 0;
};

std::unique_ptr<Alarm> ManualClock::alarm(std::function<void()> ring)
{
    return std::make_unique<ManualAlarm>(*this, std::move(ring));
}

bool ManualClock::advanceToNextAlarm()
{
    std::optional<Micros> next;
    for (const ManualAlarm* alarm : alarms_) {
        if (alarm->due_ && (!next || *alarm->due_ < *next))
            next = alarm->due_;
    }
    if (!next)
        return false;
    advanceTo(std::max(now_, *next));
    return true;
}

void ManualClock::advanceTo(Micros until)
{
    for (;;) {
        // Alarms may come and go as they ring, so look them up afresh every time.
        ManualAlarm* first = nullptr;
        for (ManualAlarm* alarm : alarms_) {
            if (alarm->due_ && *alarm->due_ <= until
                && (!first || std::tie(*alarm->due_, alarm->order_) < std::tie(*first->due_, first->order_)))
                first = alarm;
        }
        if (!first)
            break;
        now_ = std::max(now_, *first->due_);
        first->due_.reset();
        const auto ring = first->ring_; // ringing may destroy the alarm
        ++ringing_;
        ring();
        --ringing_;
        // Then the event loop turns, as it does between wake-ups: what the handlers queued runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    now_ = std::max(now_, until);
}

} // namespace virel
