/*
 * Sums one kernel counter over the threads alive during the call; a thread that has ended drops
 * out, so the total can fall between calls.
 */
#include "Wakeups.h"

#include <filesystem>
#include <fstream>
#include <string>

long VoluntarySwitches()
{
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            constexpr std::string_view key = "voluntary_ctxt_switches:";
            // Matching at the line's start leaves out the nonvoluntary_ctxt_switches line.
            if (line.starts_with(key))
                total += std::stol(line.substr(key.size()));
        }
    }
    return total;
}
