#include "AudioOutput.h"

#include "CueFormat.h"

#include "SdlLibrary.h"

#include <cstdlib>
#include <utility>

namespace virel {

namespace {

// The name the desktop's volume mixer shows for the program and for its stream: PulseAudio takes
// the client's from the application name hints and the stream's from the stream name hint;
// PipeWire takes both from the same hints. Read when the audio starts and at each open.
constexpr const char* kMixerName = "VIREL";

} // namespace

void AudioOutput::DescribeStreams()
{
    // What the user set there stays.
    ::setenv("PULSE_PROP_media.role", "game", 0);
    ::setenv("PULSE_PROP_application.icon_name", VIREL_DESKTOP_ID, 0);
}

std::optional<AudioOutput> AudioOutput::Open()
{
    const SdlLibrary* sdl = Sdl();
    if (!sdl)
        return std::nullopt;
    // Signals belong to the Qt program, not to SDL.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_APP_NAME, kMixerName);
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kMixerName);
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kMixerName);
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::nullopt;

    SDL_AudioSpec wanted{};
    wanted.freq = CueFormat::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = CueFormat::kChannels;
    wanted.samples = CueFormat::kBufferFrames;
    SDL_AudioSpec obtained{};
    // Rate, format and channels stay ours (SDL converts if the hardware differs); the device may
    // pick its own buffer size.
    const SDL_AudioDeviceID device = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    return AudioOutput(device, obtained.samples);
}

AudioOutput::AudioOutput(AudioOutput&& other) noexcept
    : device_(std::exchange(other.device_, 0)), bufferFrames_(other.bufferFrames_)
{
}

AudioOutput::~AudioOutput()
{
    if (device_ == 0)
        return;
    const SdlLibrary* sdl = Sdl(); // loaded, or there would be no device
    sdl->SDL_CloseAudioDevice(device_);
    sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::play(const std::vector<std::int16_t>& samples)
{
    const SdlLibrary* sdl = Sdl();
    sdl->SDL_ClearQueuedAudio(device_);
    if (!samples.empty())
        sdl->SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * CueFormat::kBytesPerFrame));
    sdl->SDL_PauseAudioDevice(device_, 0);
}

std::uint32_t AudioOutput::queuedBytes() const
{
    return Sdl()->SDL_GetQueuedAudioSize(device_);
}

bool AudioOutput::lost() const
{
    return Sdl()->SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

} // namespace virel
