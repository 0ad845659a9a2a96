#pragma once

// The cue player's threads as the bench sees them from inside the process: their wake-ups
// (voluntary context switches) and CPU over a span, whole and by thread, and the scheduling SDL's
// audio thread got.

#include "../common/ProcStats.h"
#include "Cues.h"

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

namespace cue_latency {

// Every thread of the process that is not the bench's own. The process's counts (getrusage) keep
// those of threads that ended, as SDL's do when the output closes a linger after the last cue;
// the bench's threads (its main thread, which stands for the game's, and the recording's reader)
// live throughout and are read one by one and left out.
class PlayerThreads {
public:
    // The bench's threads: those living now, before the player is made.
    PlayerThreads();

    struct Thread {
        std::string name; // "cue player" for the player's own, which has the program's name
        bench::Activity counts;
    };

    // Read when a span starts, the process's counts come before the bench's threads', and after
    // them when it ends: what a bench thread did between the readings counts as the player's, so
    // a span never shows less than the player did (0 while it sleeps, not -1).
    enum class Reading { Start, End };
    bench::Activity total(Reading reading) const;
    // Of the player's threads living now; a thread that ended is in total() only.
    std::map<pid_t, Thread> living() const;

private:
    std::set<pid_t> bench_;
    std::string programName_;
};

// What the player's threads did from its start to the last reading.
class Span {
public:
    explicit Span(const PlayerThreads& threads);
    // The counts up to now.
    void end();
    double seconds() const;
    const bench::Activity& total() const { return total_; }
    // By thread, of those living at the end (from zero for one that started meanwhile).
    const std::map<std::string, bench::Activity>& byThread() const { return byThread_; }

private:
    const PlayerThreads& threads_;
    Clock::time_point start_, end_;
    bench::Activity before_, total_;
    std::map<pid_t, PlayerThreads::Thread> livingBefore_;
    std::map<std::string, bench::Activity> byThread_;
};

// Spans added up: the rates over all of them.
struct Tally {
    void add(const Span& span);
    double wakeupsPerSecond() const;
    double cpuPercent() const; // of one core
    double wakeupsPerSecond(const bench::Activity& a) const;
    double cpuPercent(const bench::Activity& a) const;

    double seconds = 0;
    bench::Activity total;
    std::map<std::string, bench::Activity> byThread;
};

// The scheduling of SDL's audio thread, if one runs: "SCHED_RR 20", "SCHED_OTHER nice 0".
std::string AudioThreadScheduling();

// SDL's audio thread runs: the player has opened its output, which it does only once the cue that
// asked for it is decoded.
bool AudioThreadRuns();

} // namespace cue_latency
