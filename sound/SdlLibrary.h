#pragma once

#include <SDL.h>

#include "RuntimeLibrary.h"

namespace virel {

#define VIREL_SDL_FUNCTIONS(X)                                                                                     \
    X(SDL_SetHint) X(SDL_WasInit) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_Quit) X(SDL_TLSCleanup)           \
    X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_ClearQueuedAudio) X(SDL_QueueAudio)                       \
    X(SDL_PauseAudioDevice) X(SDL_GetQueuedAudioSize) X(SDL_GetAudioDeviceStatus) X(SDL_AllocRW) X(SDL_FreeRW)      \
    X(SDL_LoadWAV_RW) X(SDL_FreeWAV) X(SDL_NewAudioStream) X(SDL_AudioStreamPut) X(SDL_AudioStreamFlush)           \
    X(SDL_AudioStreamAvailable) X(SDL_AudioStreamGet) X(SDL_FreeAudioStream)

// SDL's audio functions. The library, with the sound server's client and the codecs under it, is
// loaded by the cue player's thread at its first cue or warm-up, so the program does not pay for
// it before its first frame.
struct SdlLibrary {
    VIREL_LIBRARY_TABLE(VIREL_SDL_FUNCTIONS)
};

// The library of the run, loaded at its first use and kept to the end; null when it cannot be
// loaded, which gives silence.
const SdlLibrary* Sdl();

// The last use of SDL by a thread that SDL did not start: SDL itself is shut down when none of its
// subsystems is up any more (its settings and clocks go with it), and what it keeps for the thread
// (its last error message) is freed. Nothing to do, and nothing loaded, when SDL never was.
void ReleaseSdl();

} // namespace virel
