#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace virel {

// Reads a wave file and converts it to the cue output's format (CueFormat). Anything that is not
// a complete, playable wave file (missing, not a plain file, truncated, no data, junk, a format
// SDL cannot convert) gives no samples. 8-, 24- and 32-bit integer and 32-bit float files decode
// and play like 16-bit ones.
std::vector<std::int16_t> DecodeCue(const QString& fullName);

} // namespace virel
