#pragma once

#include "FileStamp.h"

#include <QString>

#include <cstdint>
#include <map>
#include <stop_token>
#include <vector>

namespace virel {

// The run's decoded cues by full file name. A cue is decoded at its first press and kept while
// its file stays as it was, which costs one stat a press; a file that changed is read again. So is
// a file that was read and refused (not a playable cue): it stays silent without being read again
// until its size or time changes (a copy under way that has gone on). One that could not be read
// at all (missing, unreadable) is tried again at its next press.
class CueCache {
public:
    using Samples = std::vector<std::int16_t>;

    // The cue's samples, or none for silence; valid until the next call. A decode under way gives
    // up when `stop` is asked for.
    const Samples& samples(const QString& fullName, const std::stop_token& stop = {});

private:
    struct Entry {
        FileStamp stamp;
        Samples samples;
    };

    std::map<QString, Entry> cues_;
    const Samples silence_{};
};

} // namespace virel
