#pragma once

namespace virel {

// The server at the other end of the PulseAudio protocol that SDL's driver will speak: PulseAudio
// itself, or PipeWire's server of that protocol, whose versions before and after 1.0 play a stream
// differently late.
enum class PulseServer { PulseAudio, PipeWireBefore1, PipeWire1 };

// Which one serves the client library's connection (PULSE_SERVER, else the session's), by the name
// it gives itself over the protocol: the same in a sandbox that hides the server's process.
// PulseAudio where that cannot be told soon (no server, one that does not answer).
PulseServer ServingPulseAudio();

} // namespace virel
