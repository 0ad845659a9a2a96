/*
 * Hands cues through a mailbox to a worker thread, whose own reference keeps the shared state
 * alive after a detach.
 */
#include "SdlCuePlayer.h"

#include <utility>

namespace virel {

SdlCuePlayer::SdlCuePlayer(QString programFolder, CueTiming timing)
    : shared_(std::make_shared<Shared>(std::move(programFolder), timing)),
      thread_([shared = shared_, stop = stop_.get_token()] {
          shared->worker.run(stop);
          shared->exit.finished();
      })
{
}

SdlCuePlayer::~SdlCuePlayer()
{
    // Must come before awaitEnd, which returns only once the worker has finished or is inside a
    // blocking step.
    stop_.request_stop();
    if (shared_->exit.awaitEnd())
        thread_.join();
    else
        thread_.detach();
}

void SdlCuePlayer::PlayCue(const QString& name)
{
    shared_->mailbox.postCue(name);
}

void SdlCuePlayer::WarmUp()
{
    shared_->mailbox.postWarmUp();
}

} // namespace virel
