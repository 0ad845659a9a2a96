/*
 * Turns failures of the score database engine into the player's kinds of fault, and those faults
 * into Spanish messages. An engine error caught by Guarded goes through FromEngine, which picks
 * the fault from the error code and the step under way. Unwritable instead asks the file system
 * whether the file or its folder refuses writing. Both return the DatabaseError and leave the
 * throwing to the caller; FaultText later reads the fault from it, and the engine code only where
 * no specific message applies.
 */
#include "DatabaseError.h"

#include "SqlCipher.h"

#include <unistd.h>

namespace virel {

namespace {

// The step changes the outcome for two codes only, SQLITE_ERROR and SQLITE_CANTOPEN; the others
// mean the same at every step.
DatabaseFault FaultOf(int code, DatabaseStep step)
{
    // SQLite keeps the primary code in the low byte of an extended one: SQLITE_IOERR_READ is 266,
    // and 266 & 0xFF is 10, SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_ERROR: return step == DatabaseStep::Querying ? DatabaseFault::NoScoreTable : DatabaseFault::Unexpected;
    case SQLITE_NOTADB: return DatabaseFault::WrongPassword;
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_EMPTY:
    case SQLITE_SCHEMA: return DatabaseFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DatabaseFault::HeldByOther;
    case SQLITE_READONLY:
    case SQLITE_PERM: return DatabaseFault::NotWritable;
    case SQLITE_CANTOPEN: return step == DatabaseStep::Writing ? DatabaseFault::NotWritable : DatabaseFault::CannotOpen;
    case SQLITE_FULL: return DatabaseFault::DiskFull;
    case SQLITE_IOERR: return DatabaseFault::ReadWriteError;
    default: return DatabaseFault::Unexpected;
    }
}

} // namespace

DatabaseError FromEngine(const sql::Error& error, DatabaseStep step)
{
    // Compared whole and ahead of FaultOf, which has no case for this code and looks at its low
    // byte only.
    if (error.code() == sql::NoEngine)
        return DatabaseError(DatabaseFault::EngineMissing, error.extendedCode());
    return DatabaseError(FaultOf(error.code(), step), error.extendedCode());
}

DatabaseError Unwritable(const std::string& file, int engineCode)
{
    // The slash stays, so "/b.db" gives "/" and not an empty name. Without a slash, npos + 1 wraps
    // to 0 and the folder is empty, which is then asked about as ".".
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    // Any failure of access counts as not writable, so a file that is gone does too.
    const bool fileWritable = ::access(file.c_str(), W_OK) == 0;
    const bool folderWritable = ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
    if (fileWritable && !folderWritable)
        return DatabaseError(DatabaseFault::FolderNotWritable, engineCode);
    if (!fileWritable && folderWritable)
        return DatabaseError(DatabaseFault::FileNotWritable, engineCode);
    if (!fileWritable && !folderWritable)
        return DatabaseError(DatabaseFault::NotWritable, engineCode);
    // Both may be written: the file the engine opened is not the one under its name now.
    return DatabaseError(DatabaseFault::CannotOpen, engineCode);
}

QString FaultText(const DatabaseError& error)
{
    switch (error.fault()) {
    case DatabaseFault::Missing:
        return QStringLiteral("EL ARCHIVO DE LA BASE DE DATOS NO ESTÁ EN LA CARPETA DEL PROGRAMA");
    case DatabaseFault::PlayerFolder:
        if (error.folderProblem())
            return FolderProblemLines(*error.folderProblem()).join(QStringLiteral("\r\n"));
        // A PlayerFolder fault built from a fault and a code carries no folder problem, and gets
        // the general message below.
        break;
    case DatabaseFault::EngineMissing:
        return QStringLiteral("FALTA EN EL SISTEMA EL MOTOR DE LA BASE DE DATOS (SQLCIPHER)");
    case DatabaseFault::CannotOpen:
        return QStringLiteral("NO SE PUEDE ABRIR EL ARCHIVO DE LA BASE DE DATOS");
    case DatabaseFault::NoPassword:
        return QStringLiteral("FALTA LA CONTRASEÑA DE LA BASE DE DATOS EN LA CONFIGURACIÓN");
    case DatabaseFault::WrongPassword:
        return QStringLiteral("LA CONTRASEÑA NO ABRE LA BASE DE DATOS O EL ARCHIVO ESTÁ DAÑADO");
    case DatabaseFault::Damaged:
        return QStringLiteral("EL ARCHIVO DE LA BASE DE DATOS ESTÁ DAÑADO");
    case DatabaseFault::NoScoreTable:
        return QStringLiteral("EL ARCHIVO DE LA BASE DE DATOS ESTÁ DAÑADO: LE FALTA LA TABLA DE JUGADORES");
    case DatabaseFault::HeldByOther:
        return QStringLiteral("OTRO PROGRAMA ESTÁ USANDO LA BASE DE DATOS");
    case DatabaseFault::NotWritable:
        return QStringLiteral("NO SE PUEDE ESCRIBIR EN LA BASE DE DATOS NI EN SU CARPETA");
    case DatabaseFault::FileNotWritable:
        return QStringLiteral("NO SE PUEDE ESCRIBIR EN EL ARCHIVO DE LA BASE DE DATOS");
    case DatabaseFault::FolderNotWritable:
        return QStringLiteral("NO SE PUEDE ESCRIBIR EN LA CARPETA DE LA BASE DE DATOS");
    case DatabaseFault::DiskFull:
        return QStringLiteral("EL DISCO ESTÁ LLENO");
    case DatabaseFault::ReadWriteError:
        return QStringLiteral("ERROR AL LEER O ESCRIBIR EL ARCHIVO DE LA BASE DE DATOS");
    // With no default label, a compiler can warn when a new fault has no message here.
    case DatabaseFault::Unexpected:
        break;
    }
    return QStringLiteral("ERROR INESPERADO DE LA BASE DE DATOS (CÓDIGO %1)").arg(error.engineCode());
}

} // namespace virel
