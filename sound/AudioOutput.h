#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace virel {

// SDL's audio subsystem with one open device in the cue format, for as long as the object lives.
// The subsystem is shut down with the device, because some of SDL's back ends keep a thread
// polling for hot-plugged devices while it is up. Opening and closing block (a sound server
// connection; SDL lets the last two buffers drain), so they belong on the cue worker's thread.
class AudioOutput {
public:
    // Has every stream that the process opens say that it is a game's ("game", for desktops
    // that route or duck sounds by role) and show the icon of the program's desktop entry, and
    // ask the sound server to hold just enough of it to play clean (CuePolicy), which differs
    // between PulseAudio and PipeWire's PulseAudio server, and between PipeWire's versions.
    // PipeWire reads SDL's role hint, set at each open; PulseAudio (PipeWire's too) takes the
    // properties and the latency of a client from its environment when it connects, so this sets
    // them there, unless the user did: call it before any thread of the process may read the
    // environment. It asks the server which it is, and waits a moment at most for the answer.
    static void DescribeStreams();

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

    // Lets go of the device without closing it, and leaves SDL's audio up: closing waits for SDL's
    // audio thread, which a sound server that stopped answering holds for good.
    void leaveOpen() { device_ = 0; }

private:
    AudioOutput(std::uint32_t device, int bufferFrames) : device_(device), bufferFrames_(bufferFrames) {}

    std::uint32_t device_; // 0 once moved from
    int bufferFrames_;
};

} // namespace virel
