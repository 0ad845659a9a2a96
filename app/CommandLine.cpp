/*
 * Decides from the arguments alone whether the run ends before the game starts. An empty result
 * lets the caller go on; a number is the exit status to return. The version and help texts go
 * through Print, which turns a failed write into status 1.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstring>

namespace virel {

namespace {

constexpr const char* Version = "VIREL " VIREL_VERSION "\n";

constexpr const char* Help = "Uso: virel [-h | --help] [-V | --version]\n"
                             "VIREL, juego de memoria: repite con el ratón o las teclas 1 a 4 la secuencia\n"
                             "de luces y tonos, que crece en una tecla cada ronda.\n"
                             "  -V, --version  muestra la versión y termina\n"
                             "  -h, --help     muestra esta ayuda y termina\n"
                             "Las opciones del menú OPCIONES: JUGAR (F2), LOS MEJORES (F3),\n"
                             "ACERCA DE ... (Ctrl+A) y SALIR (Ctrl+X).\n";

bool Is(const char* argument, const char* shortName, const char* longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

// A text asked for that does not reach its reader (a full disk, a closed pipe) is a failure.
int Print(const char* text, std::FILE* out, std::FILE* err)
{
    // fputs may only fill the stream's buffer, so a full disk can first show at fflush; both must
    // succeed before 0 is returned.
    if (std::fputs(text, out) >= 0 && std::fflush(out) == 0)
        return 0;
    std::fprintf(err, "virel: no se pudo escribir la salida: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    if (argc < 2)
        return std::nullopt;
    const char* argument = argv[1];
    if (argc == 2 && Is(argument, "-V", "--version"))
        return Print(Version, out, err);
    if (argc == 2 && Is(argument, "-h", "--help"))
        return Print(Help, out, err);
    // Names the argument in excess: "virel --help extra" has argc 3 and reports "extra" from
    // argv[2], while "virel extra --help" reports it from argv[1].
    if (argc > 2 && (Is(argument, "-V", "--version") || Is(argument, "-h", "--help")))
        argument = argv[2];
    std::fprintf(err,
                 "virel: argumento no reconocido: «%s»\n"
                 "Uso: virel [-h | --help] [-V | --version]\n",
                 argument);
    return 2;
}

} // namespace virel
