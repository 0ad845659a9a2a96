/*
 * Loads the SQLCipher library into one engine table on first use. A load that throws leaves
 * nothing stored, so the next call tries again.
 */
#include "SqlCipher.h"

#include "Sql.h"

#include <string>

namespace virel::sql {

namespace {

constexpr const char* EngineLibrary = "libsqlcipher.so.0";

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
