#include "SqlCipher.h"

#include "Sql.h"

#include <dlfcn.h>

#include <string>

namespace virel::sql {

namespace {

constexpr const char* EngineLibrary = "libsqlcipher.so.0";

Engine Load()
{
    void* library = dlopen(EngineLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw Error(NoEngine, NoEngine, std::string("cannot load ") + EngineLibrary);
    Engine engine;
#define VIREL_ENGINE_RESOLVE(name)                                                                                 \
    engine.name = reinterpret_cast<decltype(engine.name)>(dlsym(library, #name));                                 \
    if (!engine.name)                                                                                              \
        throw Error(NoEngine, NoEngine, std::string(EngineLibrary) + " lacks " #name);
    VIREL_ENGINE_FUNCTIONS(VIREL_ENGINE_RESOLVE)
#undef VIREL_ENGINE_RESOLVE
    return engine; // the library stays loaded for the rest of the run
}

} // namespace

const Engine& TheEngine()
{
    static const Engine engine = Load();
    return engine;
}

} // namespace virel::sql
