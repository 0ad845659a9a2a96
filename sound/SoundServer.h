#pragma once

namespace virel {

// The server at the other end of the PulseAudio protocol that SDL's driver will speak: PulseAudio
// itself, or PipeWire's server of that protocol, whose versions before and after 1.0 play a stream
// differently late.
enum class PulseServer { PulseAudio, PipeWireBefore1, PipeWire1 };

// Which one serves the socket the client library will use (PULSE_SERVER when it names a local
// socket, else the session's). PulseAudio where that cannot be told.
PulseServer ServingPulseAudio();

} // namespace virel
