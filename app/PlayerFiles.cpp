#include "PlayerFiles.h"

#include <QEventLoop>

#include <utility>

namespace virel {

PlayerFiles::PlayerFiles(const Layout& layout, Prepare prepare)
{
    if (!PlayerFolderToMake(layout)) {
        atStart_ = prepare(layout);
        return;
    }
    atStart_ = ReadStart(layout);
    task_ = std::packaged_task<StartFiles()>([layout, prepare = std::move(prepare)] { return prepare(layout); });
}

PlayerFiles::~PlayerFiles()
{
    if (worker_.joinable())
        worker_.join();
}

void PlayerFiles::Make()
{
    if (!task_.valid())
        return;
    made_ = task_.get_future();
    worker_ = std::thread([this, task = std::move(task_)]() mutable {
        task();
        QMetaObject::invokeMethod(&context_, [this] { Finished(); }, Qt::QueuedConnection);
    });
}

void PlayerFiles::Finished()
{
    // The worker has only to return, unless a wait that could not run the loop has joined it.
    if (worker_.joinable())
        worker_.join();
    finished_ = true;
    if (waiting_)
        waiting_->quit();
}

const StartFiles& PlayerFiles::Await()
{
    Make();
    if (made_.valid() && !finished_) {
        QEventLoop loop;
        QEventLoop* const outer = std::exchange(waiting_, &loop);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiting_ = outer;
    }
    if (made_.valid()) {
        // Also when the program is ending and its loops have stopped: then the wait is here.
        if (worker_.joinable())
            worker_.join();
        ready_ = made_.get();
        if (waiting_)
            waiting_->quit();
    }
    return ready_ ? *ready_ : atStart_;
}

} // namespace virel
