#include "CueDecoder.h"

#include "CueFormat.h"

#include <QFile>
#include <QFileInfo>

#include "SdlLibrary.h"

#include <climits>
#include <cstring>
#include <memory>

namespace virel {

namespace {

struct FreeWav {
    void operator()(Uint8* buffer) const { Sdl()->SDL_FreeWAV(buffer); }
};

} // namespace

std::vector<std::int16_t> DecodeCue(const QString& fullName)
{
    // A named pipe or device would block the open; only plain files are read.
    if (!QFileInfo(fullName).isFile())
        return {};

    const SdlLibrary* sdl = Sdl();
    if (!sdl)
        return {};
    // A cut-off file is rejected rather than played in part.
    sdl->SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_AudioSpec stored{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    SDL_RWops* file = sdl->SDL_RWFromFile(QFile::encodeName(fullName).constData(), "rb");
    if (sdl->SDL_LoadWAV_RW(file, 1, &stored, &raw, &length) == nullptr)
        return {};
    const std::unique_ptr<Uint8, FreeWav> owned(raw);
    if (length == 0)
        return {};

    SDL_AudioCVT cvt{};
    const int conversion = sdl->SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_S16SYS,
                                                  CueFormat::kChannels, CueFormat::kRate);
    if (conversion < 0)
        return {};
    const int growth = conversion > 0 ? cvt.len_mult : 1;
    if (length > static_cast<Uint32>(INT_MAX / growth))
        return {};

    std::vector<Uint8> work(static_cast<std::size_t>(length) * growth);
    std::memcpy(work.data(), raw, length);
    std::size_t bytes = length;
    if (conversion > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (sdl->SDL_ConvertAudio(&cvt) != 0)
            return {};
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    std::vector<std::int16_t> samples(bytes / CueFormat::kBytesPerFrame);
    std::memcpy(samples.data(), work.data(), samples.size() * CueFormat::kBytesPerFrame);
    return samples;
}

} // namespace virel
