#pragma once

#include "FileStamp.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

namespace virel {

struct DecodedCue {
    FileStamp stamp;                   // of the file as it was read
    std::vector<std::int16_t> samples; // none: the file is not a playable cue
};

// Reads a wave file and converts it to the cue output's format (CueFormat). Anything that is not
// a complete, playable wave file (truncated, no data, junk, a format SDL cannot convert, a header
// beyond WaveHeader's bounds) or lies outside CueLimits gives no samples. 8-, 24- and 32-bit
// integer and 32-bit float files decode and play like 16-bit ones. Nothing at all when the file
// could not be read (missing, not a plain file, unreadable) or `stop` was asked for meanwhile:
// the reading and the conversion give up within a few milliseconds of it.
std::optional<DecodedCue> DecodeCue(const QString& fullName, const std::stop_token& stop = {});

} // namespace virel
