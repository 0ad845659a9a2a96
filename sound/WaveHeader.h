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

    // Where a cue's "data" chunk must begin: real files put a few chunks of words, markers or
    // padding (a few KiB) before it. A header that runs on beyond either bound (a file of zeros
    // reads as endless empty chunks) is not a cue's.
    static constexpr std::int64_t kMaxDataOffset = 1 << 20;
    static constexpr int kMaxChunksBefore = 64;
};

// Read from the open file `fd` without moving its offset; nothing when the "fmt " and "data"
// chunks are not there within the bounds above.
std::optional<WaveHeader> PeekWaveHeader(int fd);

} // namespace virel
