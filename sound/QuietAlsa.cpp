#include "QuietAlsa.h"

#include <dlfcn.h>

namespace virel {

namespace {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void Ignore(const char*, int, const char*, int, const char*, ...) {}

} // namespace

// The library the build found, by its loader name.
QuietAlsa::QuietAlsa() : library_(dlopen(VIREL_ALSA_LIBRARY, RTLD_NOW | RTLD_GLOBAL))
{
    if (library_ == nullptr)
        return;
    if (const auto set = reinterpret_cast<SetErrorHandler>(dlsym(library_, "snd_lib_error_set_handler")))
        set(&Ignore);
}

// The handler stays set: it lives in the program, and the library may still be in SDL's hands.
QuietAlsa::~QuietAlsa()
{
    if (library_ != nullptr)
        dlclose(library_);
}

} // namespace virel
