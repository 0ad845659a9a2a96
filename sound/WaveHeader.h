#pragma once

#include <cstdint>
#include <optional>

namespace virel {

// What a RIFF WAVE file declares about its sound, from its chunk headers alone: its first "fmt "
// chunk's sample rate and block size, and the size of the "data" chunk after it.
struct WaveHeader {
    std::uint32_t rate = 0;
    std::uint16_t blockBytes = 0; // a block holds one frame, or several when compressed
    std::uint32_t dataBytes = 0;
};

// Read from the open file `fd` without moving its offset; nothing when the chunks are not there.
std::optional<WaveHeader> PeekWaveHeader(int fd);

} // namespace virel
