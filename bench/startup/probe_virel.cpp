// The game's own start-up, stopped at its first frame: the local build, or the program folder
// given, such as an installed tree's games/.
#include "FirstFrame.h"
#include "Program.h"

int main(int argc, char** argv)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VIREL_PROGRAM_DIR);
    virel::Program program(argc, argv, folder);
    FirstFrame frame;
    QCoreApplication::instance()->installEventFilter(&frame);
    return program.run();
}
