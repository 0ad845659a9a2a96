#include "SqlCipher.h"

#include "Sql.h"

#include <string>

namespace virel::sql {

namespace {

// The library the build compiled against, by its loader name.
constexpr const char* EngineLibrary = VIREL_ENGINE_LIBRARY;

Engine Load()
{
    std::string missing;
    std::optional<Engine> engine = LoadLibrary<Engine>(EngineLibrary, missing);
    if (!engine)
        throw Error(NoEngine, NoEngine, missing);
    return *engine;
}

} // namespace

const Engine& TheEngine()
{
    static const Engine engine = Load();
    return engine;
}

} // namespace virel::sql
