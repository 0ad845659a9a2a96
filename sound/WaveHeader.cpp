/*
 * Walks a wave file's chunks from the front with positioned reads until the data chunk gives its
 * size, having taken the rate and block size from the format chunk on the way.
 */
#include "WaveHeader.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace virel {

namespace {

bool ReadAt(int fd, off_t at, unsigned char* to, std::size_t bytes)
{
    // A short read counts as a failure, so a file cut off inside a header gives nothing.
    return ::pread(fd, to, bytes, at) == static_cast<ssize_t>(bytes);
}

// The lowest byte comes first: 44 AC 00 00 gives 0xAC44, which is 44100.
std::uint32_t Le(const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

} // namespace

std::optional<WaveHeader> PeekWaveHeader(int fd)
{
    unsigned char riff[12];
    if (!ReadAt(fd, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::optional<WaveHeader> header;
    off_t at = sizeof riff;
    for (int chunks = 0; chunks <= WaveHeader::kMaxChunksBefore && at <= WaveHeader::kMaxDataOffset; ++chunks) {
        unsigned char chunk[8];
        if (!ReadAt(fd, at, chunk, sizeof chunk))
            return std::nullopt;
        const std::uint32_t size = Le(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !header) {
            unsigned char format[16];
            if (size < sizeof format || !ReadAt(fd, at + 8, format, sizeof format))
                return std::nullopt;
            header = WaveHeader{Le(format + 4, 4), static_cast<std::uint16_t>(Le(format + 12, 2)), 0};
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!header)
                return std::nullopt;
            header->dataBytes = size;
            return header;
        }
        // A chunk of 5 bytes at offset 12 puts the next at 12 + 8 + 5 + 1 = 26.
        at += 8 + static_cast<off_t>(size) + (size & 1); // chunks are padded to an even length
    }
    return std::nullopt;
}

} // namespace virel
