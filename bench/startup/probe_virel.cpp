// The game's own start-up, stopped at its first frame.
#include "FirstFrame.h"
#include "Program.h"

int main(int argc, char** argv)
{
    virel::Program program(argc, argv, QStringLiteral(VIREL_PROGRAM_DIR));
    FirstFrame frame;
    QCoreApplication::instance()->installEventFilter(&frame);
    return program.run();
}
