#pragma once

#include <SDL.h>

#include <stop_token>

namespace virel {

// SDL's view of an open file whose reads give up once `stop` is asked for: SDL reads a wave
// file's sound in one call, which for the longest cue is a few hundred megabytes, and a player
// that is leaving must not wait for that. It reads a mebibyte at a time and says at each whether
// to go on. Closing it (SDL does, when it is done with it) closes `fd`. Nothing when SDL cannot
// make one; then `fd` is still the caller's.
SDL_RWops* OpenStoppableFile(int fd, const std::stop_token& stop);

} // namespace virel
