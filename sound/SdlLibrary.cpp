#include "SdlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace virel {

namespace {

constexpr const char* kName = "libSDL2-2.0.so.0";

std::optional<SdlLibrary> Load()
{
    void* library = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    SdlLibrary sdl;
#define VIREL_SDL_RESOLVE(name)                                                                                    \
    sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(library, #name));                                       \
    if (!sdl.name)                                                                                                 \
        return std::nullopt;
    VIREL_SDL_FUNCTIONS(VIREL_SDL_RESOLVE)
#undef VIREL_SDL_RESOLVE
    return sdl; // the library stays loaded for the rest of the run
}

} // namespace

const SdlLibrary* Sdl()
{
    static const std::optional<SdlLibrary> sdl = Load();
    return sdl ? &*sdl : nullptr;
}

void ReleaseSdl()
{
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
