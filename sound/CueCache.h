#pragma once

#include "FileStamp.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace virel {

// The run's decoded cues by full file name. A cue is decoded at its first press and kept while
// its file stays as it was, which costs one stat a press; a file that changed is read again, and
// one that could not be read (missing, or still being copied) is tried again at its next press.
class CueCache {
public:
    using Samples = std::vector<std::int16_t>;

    // The cue's samples, or none for silence; valid until the next call.
    const Samples& samples(const QString& fullName);

private:
    struct Entry {
        FileStamp stamp;
        Samples samples;
    };

    std::map<QString, Entry> cues_;
    const Samples silence_;
};

} // namespace virel
