#include "CommandLine.h"

#include <cstring>

namespace virel {

std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("VIREL " VIREL_VERSION "\n", out);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs("Uso: virel [--version | --help]\n"
                       "VIREL, juego de memoria: repite con el ratón o las teclas 1 a 4 la secuencia\n"
                       "de luces y tonos, que crece en una tecla cada ronda.\n"
                       "  --version  muestra la versión y termina\n"
                       "  --help     muestra esta ayuda y termina\n"
                       "Las opciones del menú OPCIONES: JUGAR (F2), LOS MEJORES (F3),\n"
                       "ACERCA DE ... (Ctrl+A) y SALIR (Ctrl+X).\n",
                       out);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace virel
