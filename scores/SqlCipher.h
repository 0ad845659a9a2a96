#pragma once

// The one place the engine's header is included: the key functions are declared only when the
// codec is switched on before the include.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include "RuntimeLibrary.h"

namespace virel::sql {

#define VIREL_ENGINE_FUNCTIONS(X)                                                                                  \
    X(sqlite3_open_v2) X(sqlite3_close_v2) X(sqlite3_key) X(sqlite3_exec) X(sqlite3_prepare_v2) X(sqlite3_step)    \
    X(sqlite3_reset) X(sqlite3_finalize) X(sqlite3_sql) X(sqlite3_extended_result_codes) X(sqlite3_extended_errcode) \
    X(sqlite3_errstr) X(sqlite3_errmsg) X(sqlite3_db_readonly) X(sqlite3_busy_timeout) X(sqlite3_bind_text)       \
    X(sqlite3_bind_int64) X(sqlite3_column_count) X(sqlite3_column_name) X(sqlite3_column_type)                    \
    X(sqlite3_column_int64) X(sqlite3_column_double) X(sqlite3_column_text) X(sqlite3_column_bytes)              \
    X(sqlite3_file_control) X(sqlite3_db_filename)

// The engine's functions. The library (and the cryptography under it) is loaded when a score
// window first opens the database, so the program does not pay for it before its first frame.
struct Engine {
    VIREL_LIBRARY_TABLE(VIREL_ENGINE_FUNCTIONS)
};

// The code of the sql::Error that says the engine's library cannot be loaded or lacks a function;
// no code of the engine's own has this value.
inline constexpr int NoEngine = -1;

// The engine of the run: loaded at its first use and kept to the end, like the library itself.
// Throws sql::Error with the code NoEngine when the library cannot be loaded.
const Engine& TheEngine();

} // namespace virel::sql
