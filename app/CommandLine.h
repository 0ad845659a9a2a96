#pragma once

#include <cstdio>
#include <optional>

namespace virel {

// The game's own options: "--version" (-V) and "--help" (-h) print their text to `out` and give
// 0, or 1 when it cannot be written; anything else prints a short usage to `err` and gives 2.
// With no argument, nothing is printed and the game starts. Qt's own options (-platform, -style,
// -display...) are the application's: it takes them out of argv as it starts, and this answers
// what it leaves.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// Whether the line is one of the game's own options alone, which needs no display and is
// answered before Qt connects to one: `virel --version` works on a console too.
bool OwnOptionAlone(int argc, char** argv);

} // namespace virel
