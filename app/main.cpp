/*
 * Answers the command line before building Program, so --help needs no display.
 */
#include "CommandLine.h"
#include "Program.h"

int main(int argc, char** argv)
{
    if (const auto status = virel::AnswerCommandLine(argc, argv, stdout, stderr))
        return *status;
    virel::Program program(argc, argv);
    return program.run();
}
