#include "Program.h"

int main(int argc, char** argv)
{
    virel::Program program(argc, argv);
    return program.run();
}
