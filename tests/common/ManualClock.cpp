#include "ManualClock.h"

#include "TimerService.h"

#include <algorithm>

namespace virel {

void ManualClock::attach(TimerService& service)
{
    services_.push_back(&service);
}

void ManualClock::detach(TimerService& service)
{
    std::erase(services_, &service);
}

void ManualClock::advanceTo(Micros until)
{
    for (;;) {
        // Services may come and go inside a handler, so look them up afresh for every tick.
        TimerService* first = nullptr;
        Micros firstDue{};
        for (TimerService* service : services_) {
            const auto due = service->nextDue();
            if (due && *due <= until && (!first || *due < firstDue)) {
                first = service;
                firstDue = *due;
            }
        }
        if (!first)
            break;
        now_ = std::max(now_, firstDue);
        first->serveNext(now_);
    }
    now_ = std::max(now_, until);
}

} // namespace virel
