/*
 * Answers a lone own option before Qt starts, else runs the game.
 */
#include "CommandLine.h"
#include "Program.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const auto answer = [](int count, char** arguments) { return virel::AnswerCommandLine(count, arguments, stdout, stderr); };
    // Such a line always gets a status, so the optional is never empty here.
    if (virel::OwnOptionAlone(argc, argv))
        return *answer(argc, argv);
    try {
        virel::Program program(argc, argv, {}, virel::PrepareStart, nullptr, answer);
        return program.run();
    } catch (const virel::GraphicalApplication::Answered& answered) {
        return answered.status;
    }
}
