#include "SdlLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <string>

namespace virel {

namespace {

// The library the build compiled against, by its loader name.
constexpr const char* kName = VIREL_SDL_LIBRARY;

std::optional<SdlLibrary> Load()
{
    std::string missing; // silence says enough
    return LoadLibrary<SdlLibrary>(kName, missing);
}

} // namespace

const SdlLibrary* Sdl()
{
    static const std::optional<SdlLibrary> sdl = Load();
    return sdl ? &*sdl : nullptr;
}

void ReleaseSdl()
{
    // RTLD_NOLOAD gives a handle only when the library is already loaded, so a silent run returns
    // before Sdl() could load it.
    void* loaded = dlopen(kName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!loaded)
        return;
    if (const SdlLibrary* sdl = Sdl()) {
        if (sdl->SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            sdl->SDL_Quit();
        sdl->SDL_TLSCleanup();
    }
    dlclose(loaded); // only the reference just taken
}

} // namespace virel
