/*
 * Compares the arguments with the game's two own options and turns them into printed text and an
 * exit status. One argument alone can ask for the version or the help; any other line with
 * arguments ends in the usage on the error stream. Text asked for is flushed before 0 is returned,
 * so 0 means that it was written out.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace virel {

namespace {

constexpr const char* Version = "VIREL " VIREL_VERSION "\n";

constexpr const char* Usage = "Uso: virel [-h | --help] [-V | --version] [opciones de Qt]\n";

// The help is the usage, then this.
constexpr const char* HelpBody =
    "VIREL, juego de memoria: repite con el ratón o las teclas 1 a 4 la secuencia\n"
    "de luces y tonos, que crece en una tecla cada ronda.\n"
    "  -V, --version  muestra la versión y termina\n"
    "  -h, --help     muestra esta ayuda y termina\n"
    "También acepta las opciones comunes de los programas Qt, como -platform xcb,\n"
    "-platform wayland o -display PANTALLA. En un escritorio Wayland el juego se\n"
    "abre por XWayland, donde su ventana queda centrada y fija; con -platform\n"
    "wayland se abre como cliente Wayland.\n"
    "Las opciones del menú OPCIONES: JUGAR (F2), LOS MEJORES (F3),\n"
    "ACERCA DE ... (Ctrl+A) y SALIR (Ctrl+X).\n";

bool Is(const char* argument, const char* shortName, const char* longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

bool IsOwn(const char* argument)
{
    return Is(argument, "-V", "--version") || Is(argument, "-h", "--help");
}

// A text asked for that does not reach its reader (a full disk, a closed pipe) is a failure.
int Print(std::initializer_list<const char*> texts, std::FILE* out, std::FILE* err)
{
    // The first failed write stops the later ones, so errno is still that failure's when the
    // message is printed. The flush counts too: a full disk may show only when the buffer is
    // written out.
    bool written = true;
    for (const char* text : texts)
        written = written && std::fputs(text, out) >= 0;
    if (written && std::fflush(out) == 0)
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
        return Print({Version}, out, err);
    if (argc == 2 && Is(argument, "-h", "--help"))
        return Print({Usage, HelpBody}, out, err);
    // An own option in company is not itself the unknown one, so the argument after it is named:
    // both "virel --help x" and "virel x --help" complain of x.
    if (argc > 2 && IsOwn(argument))
        argument = argv[2];
    std::fprintf(err, "virel: argumento no reconocido: «%s»\n%s", argument, Usage);
    return 2;
}

bool OwnOptionAlone(int argc, char** argv)
{
    return argc == 2 && IsOwn(argv[1]);
}

} // namespace virel
