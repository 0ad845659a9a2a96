#pragma once

#include <cstdio>
#include <optional>

namespace virel {

// The game takes no arguments but these: "--version" (-V) and "--help" (-h) print their text to
// `out` and give 0, or 1 when it cannot be written; anything else prints a short usage to `err`
// and gives 2. With no argument, nothing is printed and the game starts.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

} // namespace virel
