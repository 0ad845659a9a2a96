#include "WorkerExit.h"

namespace virel {

bool WorkerExit::enterBlockingStep()
{
    const std::lock_guard lock(mutex_);
    if (leaving_)
        return false;
    blocking_ = true;
    return true;
}

void WorkerExit::leaveBlockingStep()
{
    // A player that came to leave meanwhile has gone without waiting: nobody to tell.
    const std::lock_guard lock(mutex_);
    blocking_ = false;
}

void WorkerExit::finished()
{
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool WorkerExit::awaitEnd()
{
    std::unique_lock lock(mutex_);
    leaving_ = true;
    changed_.wait(lock, [this] { return finished_ || blocking_; });
    return finished_;
}

} // namespace virel
