/*
 * Wraps dlopen and dlsym; RTLD_NOW makes unresolved symbols fail the load itself.
 */
#include "RuntimeLibrary.h"

#include <dlfcn.h>

namespace virel {

void* OpenLibrary(const char* file)
{
    return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

void* LibraryFunction(void* library, const char* name)
{
    return dlsym(library, name);
}

} // namespace virel
