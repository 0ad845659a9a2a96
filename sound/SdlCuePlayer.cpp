#include "SdlCuePlayer.h"

#include <utility>

namespace virel {

SdlCuePlayer::SdlCuePlayer(QString programFolder, CueTiming timing)
    : worker_(std::move(programFolder), timing, mailbox_),
      thread_([this](const std::stop_token& stop) { worker_.run(stop); })
{
}

void SdlCuePlayer::PlayCue(const QString& name)
{
    mailbox_.postCue(name);
}

void SdlCuePlayer::warmUp()
{
    mailbox_.postWarmUp();
}

CueOutputState SdlCuePlayer::outputState() const
{
    const std::uint64_t posted = mailbox_.posted();
    CueOutputState state = worker_.state();
    state.settled = worker_.handled() >= posted;
    return state;
}

} // namespace virel
