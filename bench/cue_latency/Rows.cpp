/*
 * Turns measured results into text on stdout: a table whose two heading lines and rows are laid
 * out to the same column widths, and a one-line breakdown by thread. Figures pass through one
 * formatter that shows NaN as a dash, and negative counts are shown the same way, so an unknown
 * value never reads as zero. The heading must come first; rows then follow as each load finishes,
 * and the breakdowns are left until the table is complete so they don't split it.
 */
#include "Rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace cue_latency {

namespace {

std::string Show(double v, int decimals = 1)
{
    if (std::isnan(v))
        return "-";
    // Rounds to the decimals asked for: 399.6 with 0 gives "400". Text beyond 31 characters is cut
    // off, not written past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

} // namespace

void PrintHeader()
{
    std::printf("| server               | machine        | tone after light ms | tone after key ms | underruns | dropouts    | n/f | "
                "wakes/s           | CPU %%             | box w/s | audio thread     | plain client         |\n");
    std::printf("|                      |                |    median / p99     |   median / p99    |           | in tones    |     | "
                "presented/in play | presented/in play | waiting |                  | dropouts / underruns |\n");
}

void PrintRow(const std::string& server, const char* load, const Result& r)
{
    const Figures light = Summarise(r.heard.afterLight), key = Summarise(r.heard.afterKey);
    // Hangs on the light median, not on the count: without one, a 0 here would look like a clean
    // run.
    const std::string dropouts = std::isnan(light.median) ? "-" : std::to_string(r.heard.dropouts) + " in " + Show(r.heard.soundSeconds, 0) + " s";
    // The two counts can be missing separately: 2 dropouts with underruns at -1 start the cell
    // with "2 / -".
    const std::string reference = r.reference.dropouts < 0
                                      ? "-"
                                      : std::to_string(r.reference.dropouts) + " / "
                                            + (r.reference.underruns < 0 ? "-" : std::to_string(r.reference.underruns)) + " in "
                                            + std::to_string(kReferenceSeconds) + " s" + (r.reference.realtime ? ", RT" : "");
    // The temporary strings behind these c_str() calls live until the whole statement ends, so the
    // pointers hold through the print.
    std::printf("| %-20s | %-14s | %6s / %6s | %6s / %6s | %9s | %11s | %3d | %7s / %7s | %7s / %7s | %7s | %-16s | %-20s |\n",
                server.c_str(), load, Show(light.median).c_str(), Show(light.p99).c_str(), Show(key.median).c_str(),
                Show(key.p99).c_str(), r.underruns < 0 ? "-" : std::to_string(r.underruns).c_str(), dropouts.c_str(), r.heard.missing,
                Show(r.presented.wakeupsPerSecond(), 0).c_str(), Show(r.play.wakeupsPerSecond(), 0).c_str(),
                Show(r.presented.cpuPercent(), 2).c_str(), Show(r.play.cpuPercent(), 2).c_str(), Show(r.box.wakeupsPerSecond(), 1).c_str(),
                r.scheduling.empty() ? "-" : r.scheduling.c_str(), reference.c_str());
    // Redirected output is buffered in blocks; flushing shows each row before the next long run.
    std::fflush(stdout);
}

void PrintThreads(const std::string& server, const char* load, const Result& r)
{
    const Tally& t = r.presented;
    std::vector<std::pair<std::string, bench::Activity>> threads(t.byThread.begin(), t.byThread.end());
    std::sort(threads.begin(), threads.end(), [](const auto& a, const auto& b) { return a.second.wakeups > b.second.wakeups; });
    // Starts at the total and loses each listed thread's share: 500 wake-ups with threads of 300
    // and 150 leave 50 for those that ended.
    bench::Activity ended = t.total;
    std::string line;
    for (const auto& [name, activity] : threads) {
        ended = ended - activity;
        line += ", " + name + " " + Show(t.wakeupsPerSecond(activity), 0) + " (" + Show(t.cpuPercent(activity), 2) + " %)";
    }
    std::printf("%s, %s: %s wake-ups/s (%s %%)%s, threads that ended %s (%s %%)\n", server.c_str(), load,
                Show(t.wakeupsPerSecond(), 0).c_str(), Show(t.cpuPercent(), 2).c_str(), line.c_str(),
                Show(t.wakeupsPerSecond(ended), 0).c_str(), Show(t.cpuPercent(ended), 2).c_str());
}

void PrintFailure(const std::string& server, const std::string& why)
{
    std::printf("| %-10s | %s |\n", server.c_str(), why.c_str());
}

} // namespace cue_latency
