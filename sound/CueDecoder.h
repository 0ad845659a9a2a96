#pragma once

#include "FileStamp.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace virel {

struct DecodedCue {
    FileStamp stamp; // of the file as it was read
    std::vector<std::int16_t> samples;
};

// Reads a wave file and converts it to the cue output's format (CueFormat). Anything that is not
// a complete, playable wave file (missing, not a plain file, truncated, no data, junk, a format
// SDL cannot convert) or lies outside CueLimits gives nothing. 8-, 24- and 32-bit integer and
// 32-bit float files decode and play like 16-bit ones.
std::optional<DecodedCue> DecodeCue(const QString& fullName);

} // namespace virel
