#include "CueDecoder.h"

#include "CueFormat.h"
#include "CueLimits.h"
#include "WaveHeader.h"

#include <QFile>

#include "SdlLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace virel {

namespace {

struct FreeWav {
    void operator()(Uint8* buffer) const { Sdl()->SDL_FreeWAV(buffer); }
};

// What the header declares already rules the file out: a rate outside the limits, or more blocks
// than the longest cue has frames (a block holds at least one frame).
bool DeclaredBeyondLimits(int fd)
{
    const std::optional<WaveHeader> header = PeekWaveHeader(fd);
    if (!header)
        return false; // SDL's reading judges it
    if (!CueLimits::RateFits(header->rate))
        return true;
    return header->blockBytes > 0 && !CueLimits::LengthFits(header->dataBytes / header->blockBytes, header->rate);
}

} // namespace

std::optional<DecodedCue> DecodeCue(const QString& fullName)
{
    // Opened without waiting, so that a named pipe put in the file's place cannot block, and read
    // only when it is a plain file.
    const int fd = ::open(QFile::encodeName(fullName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || DeclaredBeyondLimits(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    const SdlLibrary* sdl = Sdl();
    std::FILE* stream = sdl ? ::fdopen(fd, "rb") : nullptr;
    if (!stream) {
        ::close(fd);
        return std::nullopt;
    }
    SDL_RWops* file = sdl->SDL_RWFromFP(stream, SDL_TRUE);
    if (!file) {
        std::fclose(stream);
        return std::nullopt;
    }

    // A cut-off file is rejected rather than played in part.
    sdl->SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_AudioSpec stored{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (sdl->SDL_LoadWAV_RW(file, 1, &stored, &raw, &length) == nullptr)
        return std::nullopt;
    const std::unique_ptr<Uint8, FreeWav> owned(raw);
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(stored.format) / 8 * stored.channels;
    if (length == 0 || frameBytes == 0)
        return std::nullopt;
    // Exact now that SDL has decoded what the header only declared (compressed blocks included),
    // and before the conversion allocates.
    if (stored.freq <= 0 || !CueLimits::RateFits(static_cast<std::uint64_t>(stored.freq))
        || !CueLimits::LengthFits(length / frameBytes, static_cast<std::uint64_t>(stored.freq)))
        return std::nullopt;

    SDL_AudioCVT cvt{};
    const int conversion = sdl->SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_S16SYS,
                                                  CueFormat::kChannels, CueFormat::kRate);
    if (conversion < 0)
        return std::nullopt;
    const int growth = conversion > 0 ? cvt.len_mult : 1;
    if (length > static_cast<Uint32>(INT_MAX / growth))
        return std::nullopt;

    std::vector<Uint8> work(static_cast<std::size_t>(length) * growth);
    std::memcpy(work.data(), raw, length);
    std::size_t bytes = length;
    if (conversion > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (sdl->SDL_ConvertAudio(&cvt) != 0)
            return std::nullopt;
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    std::vector<std::int16_t> samples(bytes / CueFormat::kBytesPerFrame);
    if (samples.empty())
        return std::nullopt;
    std::memcpy(samples.data(), work.data(), samples.size() * CueFormat::kBytesPerFrame);
    return DecodedCue{StampOf(info), std::move(samples)};
}

} // namespace virel
