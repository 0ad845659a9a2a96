#pragma once

// The table the bench prints: a header and one row per server and load.

#include "Games.h"

#include <string>

namespace cue_latency {

void PrintHeader();
void PrintRow(const std::string& server, const char* load, const Result& r);
// A row that could not be played, and why.
void PrintFailure(const std::string& server, const std::string& why);

} // namespace cue_latency
