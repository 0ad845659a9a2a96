#pragma once

// The one place the engine's header is included: the key functions are declared only when the
// codec is switched on before the include.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>
