/*
 * Builds the Spanish lines that tell the player why their data folder is not used.
 * FolderProblemLines picks the heading and the advice by kind and sets the sentence from Reason
 * between them; Reason in turn takes the wording of system errors from SystemReason. The folder's
 * path has a line of its own, except when no home was found and there is no path to show.
 */
#include "FolderProblem.h"

#include <cerrno>
#include <cstring>

namespace virel {

QString SystemReason(int systemError)
{
    switch (systemError) {
    case EACCES: return QStringLiteral("PERMISO DENEGADO");
    case EPERM: return QStringLiteral("OPERACIÓN NO PERMITIDA");
    case EROFS: return QStringLiteral("EL DISCO ES DE SOLO LECTURA");
    case ENOSPC: return QStringLiteral("EL DISCO ESTÁ LLENO");
    case EDQUOT: return QStringLiteral("SE AGOTÓ LA CUOTA DE DISCO DEL USUARIO");
    case ENOTDIR: return QStringLiteral("UNA PARTE DE LA RUTA NO ES UNA CARPETA");
    case ENOENT: return QStringLiteral("UNA PARTE DE LA RUTA NO EXISTE");
    case ELOOP: return QStringLiteral("DEMASIADOS ENLACES SIMBÓLICOS EN LA RUTA");
    case ENAMETOOLONG: return QStringLiteral("LA RUTA ES DEMASIADO LARGA");
    case EIO: return QStringLiteral("ERROR DE LECTURA O ESCRITURA EN EL DISCO");
    // The system's text comes in the locale's language and encoding, hence fromLocal8Bit; upper
    // case matches it to the sentences above.
    default: break;
    }
    // Any other in the system's own words.
    return QString::fromLocal8Bit(std::strerror(systemError)).toUpper();
}

namespace {

QString Reason(const FolderProblem& problem)
{
    // With file "VIREL.ini" and ForeignOwner the line reads "SU ARCHIVO VIREL.ini PERTENECE A OTRO
    // USUARIO". With no file the subject is empty, and the sentence speaks of the folder named on
    // the line before.
    const QString subject = problem.file.isEmpty() ? QString() : QStringLiteral("SU ARCHIVO %1 ").arg(problem.file);
    switch (problem.kind) {
    case FolderProblem::Kind::NoHome: return QStringLiteral("NO SE ENCONTRÓ LA CARPETA PERSONAL DEL USUARIO");
    case FolderProblem::Kind::CannotMake:
    case FolderProblem::Kind::CannotLook: return subject + SystemReason(problem.systemError);
    case FolderProblem::Kind::WrongType:
        return subject + (problem.file.isEmpty() ? QStringLiteral("NO ES UNA CARPETA") : QStringLiteral("NO ES UN ARCHIVO COMÚN"));
    case FolderProblem::Kind::Link: return subject + QStringLiteral("ES UN ENLACE SIMBÓLICO");
    case FolderProblem::Kind::ForeignOwner: return subject + QStringLiteral("PERTENECE A OTRO USUARIO");
    // Takes no subject, since this kind concerns the folder itself.
    case FolderProblem::Kind::OthersMayWrite: return QStringLiteral("OTROS USUARIOS PUEDEN ESCRIBIR EN ELLA");
    }
    return {};
}

} // namespace

QStringList FolderProblemLines(const FolderProblem& problem)
{
    switch (problem.kind) {
    case FolderProblem::Kind::NoHome:
        return {QStringLiteral("NO HAY CARPETA DE DATOS DEL JUGADOR"), Reason(problem),
                QStringLiteral("REVISE LA VARIABLE HOME Y LA CUENTA DEL USUARIO EN EL SISTEMA")};
    case FolderProblem::Kind::CannotMake:
        return {QStringLiteral("NO SE PUDO CREAR LA CARPETA DE DATOS DEL JUGADOR:"), problem.folder, Reason(problem),
                QStringLiteral("REVISE QUE PUEDA ESCRIBIR EN LA CARPETA QUE LA CONTIENE Y QUE EL DISCO TENGA ESPACIO")};
    // The remaining kinds concern a folder that could not be examined or was refused, so the
    // advice lists the conditions it has to meet.
    default:
        return {QStringLiteral("NO SE PUEDE USAR LA CARPETA DE DATOS DEL JUGADOR:"), problem.folder, Reason(problem),
                QStringLiteral("REVISE QUE ESA CARPETA Y SUS ARCHIVOS SEAN SUYOS, QUE NO SEAN ENLACES Y QUE SOLO USTED "
                               "PUEDA ESCRIBIR EN ELLA")};
    }
}

} // namespace virel
