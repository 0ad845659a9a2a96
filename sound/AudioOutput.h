#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace virel {

// SDL's audio subsystem with one open device in the cue format, for as long as the object lives.
// The subsystem is shut down with the device, because some of SDL's back ends keep a thread
// polling for hot-plugged devices while it is up.
class AudioOutput {
public:
    // Nothing when SDL has no usable audio driver or the device cannot be opened.
    static std::optional<AudioOutput> Open();
    ~AudioOutput();
    AudioOutput(AudioOutput&& other) noexcept;
    AudioOutput& operator=(AudioOutput&&) = delete;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Drops whatever is still queued and starts these samples (none: silence).
    void play(const std::vector<std::int16_t>& samples);

    // Bytes queued that the device has not taken yet.
    std::uint32_t queuedBytes() const;
    // The device went away (unplugged, sound server gone).
    bool lost() const;
    // Frames SDL hands to the device at a time.
    int bufferFrames() const { return bufferFrames_; }

private:
    AudioOutput(std::uint32_t device, int bufferFrames) : device_(device), bufferFrames_(bufferFrames) {}

    std::uint32_t device_; // 0 once moved from
    int bufferFrames_;
};

} // namespace virel
