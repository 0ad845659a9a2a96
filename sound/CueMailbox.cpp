#include "CueMailbox.h"

#include <utility>

namespace virel {

void CueMailbox::postCue(QString name)
{
    std::optional<QString> replaced;
    {
        const std::lock_guard lock(mutex_);
        replaced = std::exchange(cue_, std::move(name));
        ++posted_;
    }
    // The replaced name is freed and the worker woken outside the lock.
    arrived_.notify_one();
}

void CueMailbox::postWarmUp()
{
    {
        const std::lock_guard lock(mutex_);
        warmUp_ = true;
        ++posted_;
    }
    arrived_.notify_one();
}

void CueMailbox::postGameRunning(bool running)
{
    {
        const std::lock_guard lock(mutex_);
        gameRunning_ = running;
        ++posted_;
    }
    arrived_.notify_one();
}

bool CueMailbox::wait(const std::stop_token& stop, std::optional<Clock::time_point> deadline)
{
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return waiting(); };
    const bool requested = deadline ? arrived_.wait_until(lock, stop, *deadline, ready)
                                    : arrived_.wait(lock, stop, ready);
    return requested || stop.stop_requested();
}

std::optional<CueMailbox::Request> CueMailbox::take()
{
    const std::lock_guard lock(mutex_);
    if (!waiting())
        return std::nullopt;
    return Request{std::exchange(cue_, std::nullopt), std::exchange(warmUp_, false), std::exchange(gameRunning_, std::nullopt),
                   posted_.load()};
}

} // namespace virel
