/*
 * Posts overwrite one cue slot and raise one warm-up flag, which the worker, woken from wait(),
 * empties together with take().
 */
#include "CueMailbox.h"

#include <utility>

namespace virel {

void CueMailbox::postCue(QString name)
{
    std::optional<QString> replaced;
    post([&] { replaced = std::exchange(cue_, std::move(name)); });
    // The replaced name is freed here, outside the lock.
}

void CueMailbox::postWarmUp()
{
    post([this] { warmUp_ = true; });
}

bool CueMailbox::wait(const std::stop_token& stop, std::optional<Clock::time_point> deadline)
{
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return waiting(); };
    const bool requested = deadline ? arrived_.wait_until(lock, stop, *deadline, ready)
                                    : arrived_.wait(lock, stop, ready);
    // A stop ends the wait with the predicate still false, so it is checked separately.
    return requested || stop.stop_requested();
}

std::optional<CueMailbox::Request> CueMailbox::take()
{
    const std::lock_guard lock(mutex_);
    if (!waiting())
        return std::nullopt;
    // Moving from cue_ alone would leave it engaged, and waiting() would stay true with nothing
    // posted.
    return Request{std::exchange(cue_, std::nullopt), std::exchange(warmUp_, false)};
}

} // namespace virel
