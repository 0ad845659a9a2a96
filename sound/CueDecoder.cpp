#include "CueDecoder.h"

#include "CueFormat.h"
#include "CueLimits.h"
#include "FileDescriptor.h"
#include "StoppableFile.h"
#include "WaveHeader.h"

#include <QFile>

#include "SdlLibrary.h"

#include <fcntl.h>

#include <algorithm>
#include <memory>

namespace virel {

namespace {

struct FreeWav {
    void operator()(Uint8* buffer) const { Sdl()->SDL_FreeWAV(buffer); }
};

struct FreeStream {
    void operator()(SDL_AudioStream* stream) const { Sdl()->SDL_FreeAudioStream(stream); }
};

// Converted a piece at a time, so that a stop is seen between pieces.
constexpr int kPieceBytes = 1 << 20;

// The header is there within its bounds and what it declares is within the limits: a rate that
// fits, no more blocks than the longest cue has frames (a block holds at least one frame), and a
// "data" chunk that the file of `size` bytes can hold. SDL allocates the chunk's declared length
// before it reads a byte of it: 150 bytes of ADPCM header could otherwise ask for 4 GiB.
bool DeclaredAsCue(int fd, off_t size)
{
    const std::optional<WaveHeader> header = PeekWaveHeader(fd);
    if (!header || !CueLimits::RateFits(header->rate) || header->dataBytes > size)
        return false;
    return header->blockBytes == 0 || CueLimits::LengthFits(header->dataBytes / header->blockBytes, header->rate);
}

} // namespace

std::optional<DecodedCue> DecodeCue(const QString& fullName, const std::stop_token& stop)
{
    // Opened without waiting, so that a named pipe put in the file's place cannot block, and read
    // only when it is a plain file.
    FileDescriptor source(::open(QFile::encodeName(fullName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    DecodedCue refused{StampOf(info), {}};
    const SdlLibrary* sdl = DeclaredAsCue(source.get(), info.st_size) ? Sdl() : nullptr;
    if (!sdl)
        return refused;
    SDL_RWops* file = OpenStoppableFile(source.get(), stop);
    if (!file)
        return std::nullopt;
    source.release(); // closed with the file

    // A cut-off file is rejected rather than played in part.
    sdl->SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_AudioSpec stored{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    const bool loaded = sdl->SDL_LoadWAV_RW(file, 1, &stored, &raw, &length) != nullptr;
    if (stop.stop_requested())
        return std::nullopt;
    if (!loaded)
        return refused;
    const std::unique_ptr<Uint8, FreeWav> owned(raw);
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(stored.format) / 8 * stored.channels;
    if (length == 0 || frameBytes == 0)
        return refused;
    // Exact now that SDL has decoded what the header only declared (compressed blocks included),
    // and before the conversion allocates.
    if (stored.freq <= 0 || !CueLimits::RateFits(static_cast<std::uint64_t>(stored.freq))
        || !CueLimits::LengthFits(length / frameBytes, static_cast<std::uint64_t>(stored.freq)))
        return refused;

    const std::unique_ptr<SDL_AudioStream, FreeStream> conversion(sdl->SDL_NewAudioStream(
        stored.format, stored.channels, stored.freq, AUDIO_S16SYS, CueFormat::kChannels, CueFormat::kRate));
    if (!conversion)
        return refused;
    const Uint32 piece = kPieceBytes / frameBytes * frameBytes;
    for (Uint32 at = 0; at < length; at += piece) {
        if (stop.stop_requested())
            return std::nullopt;
        if (sdl->SDL_AudioStreamPut(conversion.get(), raw + at, static_cast<int>(std::min(piece, length - at))) != 0)
            return refused;
    }
    if (sdl->SDL_AudioStreamFlush(conversion.get()) != 0)
        return refused;
    const int available = sdl->SDL_AudioStreamAvailable(conversion.get());
    std::vector<std::int16_t> samples(static_cast<std::size_t>(available) / CueFormat::kBytesPerFrame);
    if (samples.empty())
        return refused;
    const int got = sdl->SDL_AudioStreamGet(conversion.get(), samples.data(), static_cast<int>(samples.size() * CueFormat::kBytesPerFrame));
    if (got <= 0)
        return refused;
    samples.resize(static_cast<std::size_t>(got) / CueFormat::kBytesPerFrame);
    return DecodedCue{refused.stamp, std::move(samples)};
}

} // namespace virel
