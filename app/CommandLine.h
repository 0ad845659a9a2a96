#pragma once

#include <cstdio>
#include <optional>

namespace virel {

// "--version" and "--help" print their text to `out` and give the exit status; any other
// argument is ignored, and the game starts.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out);

} // namespace virel
