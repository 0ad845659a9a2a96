// Never installed nor run: the address of every function the program looks up at run time in the
// libraries it loads rather than links, so that this module, linked against those libraries, needs
// of each what the program needs, and dpkg-shlibdeps names the package and version that has it.
#include "PulseLibrary.h"
#include "SdlLibrary.h"
#include "SqlCipher.h"

#define VIREL_ADDRESS(name) reinterpret_cast<const void*>(&::name),
extern "C" const void* const virel_loaded_functions[] = {
    VIREL_SDL_FUNCTIONS(VIREL_ADDRESS) VIREL_PULSE_FUNCTIONS(VIREL_ADDRESS) VIREL_ENGINE_FUNCTIONS(VIREL_ADDRESS)};
