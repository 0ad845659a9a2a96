/*
 * Looks a cue up by file name and stamp, and decodes it only when no kept entry matches.
 */
#include "CueCache.h"

#include "CueDecoder.h"

#include <optional>

namespace virel {

const CueCache::Samples& CueCache::samples(const QString& fullName, const std::stop_token& stop)
{
    const std::optional<FileStamp> stamp = StampOf(fullName);
    const auto found = cues_.find(fullName);
    if (stamp && found != cues_.end() && found->second.stamp == *stamp)
        return found->second.samples;
    // Whatever was kept for the file is out of date.
    if (found != cues_.end())
        cues_.erase(found);
    if (!stamp)
        return silence_;
    std::optional<DecodedCue> decoded = DecodeCue(fullName, stop);
    // After a stop nothing is stored, so the next call decodes afresh.
    if (!decoded)
        return silence_;
    // The decoder's stamp belongs to the file it opened, which may have been replaced since the
    // check above.
    return cues_.insert_or_assign(fullName, Entry{decoded->stamp, std::move(decoded->samples)}).first->second.samples;
}

} // namespace virel
