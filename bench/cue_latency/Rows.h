#pragma once

// What the bench prints: the table (a header and one row per server and load), and where the
// wake-ups of each row came from.

#include "Games.h"

#include <string>

namespace cue_latency {

void PrintHeader();
void PrintRow(const std::string& server, const char* load, const Result& r);
// A row that could not be played, and why.
void PrintFailure(const std::string& server, const std::string& why);
// The player's threads one by one while a round is presented, busiest first.
void PrintThreads(const std::string& server, const char* load, const Result& r);

} // namespace cue_latency
