/*
 * Reads thread names and counters from /proc/self/task and works out what the player's threads
 * did. PlayerThreads notes the bench's threads once, then subtracts their counts from the
 * process's. A Span takes the difference between two such readings, and a Tally adds spans up
 * before any rate is taken. The PlayerThreads object must outlive its spans, which hold a
 * reference to it.
 */
#include "PlayerThreads.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace cue_latency {

namespace {

std::string TaskPath(pid_t tid)
{
    return "/proc/self/task/" + std::to_string(tid);
}

std::string Name(pid_t tid)
{
    std::ifstream comm(TaskPath(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Skips "." and ".."; if the directory cannot be opened, nothing is visited.
void ForEachThread(const std::function<void(pid_t)>& visit)
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            visit(static_cast<pid_t>(std::atoi(entry->d_name)));
    closedir(dir);
}

} // namespace

// The main thread's id equals the process id, so this reads the program's name. A Linux thread
// inherits its creator's name until it sets one, which is how living() knows the player's own
// thread.
PlayerThreads::PlayerThreads() : programName_(Name(getpid()))
{
    ForEachThread([this](pid_t tid) { bench_.insert(tid); });
}

// Say the process reads 100 and the bench 40, and the bench makes 2 more switches before it is
// read: the start total is 58, not 60. A lower start makes the span larger, never smaller. At the
// end the reverse order raises the total instead.
bench::Activity PlayerThreads::total(Reading reading) const
{
    bench::Activity benchThreads;
    const auto readBench = [&] {
        for (const pid_t tid : bench_)
            benchThreads += bench::ReadTask(TaskPath(tid));
    };
    if (reading == Reading::End)
        readBench();
    const bench::Activity process = bench::SelfActivity();
    if (reading == Reading::Start)
        readBench();
    return process - benchThreads;
}

std::map<pid_t, PlayerThreads::Thread> PlayerThreads::living() const
{
    std::map<pid_t, Thread> threads;
    ForEachThread([&](pid_t tid) {
        if (bench_.count(tid))
            return;
        const std::string name = Name(tid);
        threads[tid] = {name == programName_ ? "cue player" : name, bench::ReadTask(TaskPath(tid))};
    });
    return threads;
}

// Members initialise in the order the class declares them, not the order here: before_ must stay
// declared ahead of livingBefore_ for the total to be read first.
Span::Span(const PlayerThreads& threads)
    : threads_(threads), start_(Clock::now()), end_(start_), before_(threads.total(PlayerThreads::Reading::Start)), livingBefore_(threads.living())
{
}

void Span::end()
{
    end_ = Clock::now();
    // The living threads read after the total at the start and before it at the end: what a thread
    // did between the readings counts in the total, so the ended threads' share is never below 0.
    const std::map<pid_t, PlayerThreads::Thread> living = threads_.living();
    total_ = threads_.total(PlayerThreads::Reading::End) - before_;
    // end() may be called again: each call measures from the same start, and without the clear the
    // sums below would pile up. Threads that share a name are added together.
    byThread_.clear();
    for (const auto& [tid, thread] : living) {
        const auto before = livingBefore_.find(tid);
        byThread_[thread.name] += before == livingBefore_.end() ? thread.counts : thread.counts - before->second.counts;
    }
}

double Span::seconds() const
{
    return std::chrono::duration<double>(end_ - start_).count();
}

void Tally::add(const Span& span)
{
    seconds += span.seconds();
    total += span.total();
    for (const auto& [name, activity] : span.byThread())
        byThread[name] += activity;
}

// Needs a span of some length added first, as seconds starts at 0.
double Tally::wakeupsPerSecond(const bench::Activity& a) const
{
    return static_cast<double>(a.wakeups) / seconds;
}

// A full core is 1e9 ns a second, so 1e7 ns is one percent of a second: 50,000,000 ns over 2 s
// gives 2.5.
double Tally::cpuPercent(const bench::Activity& a) const
{
    return static_cast<double>(a.cpuNs) / 1e7 / seconds;
}

double Tally::wakeupsPerSecond() const
{
    return wakeupsPerSecond(total);
}

double Tally::cpuPercent() const
{
    return cpuPercent(total);
}

std::string AudioThreadScheduling()
{
    std::string found;
    ForEachThread([&](pid_t tid) {
        // Linux cuts thread names to 15 characters, so only the prefix is compared. If several
        // threads match, the last one visited is reported.
        if (Name(tid).rfind("SDLAudioP", 0) != 0)
            return;
        std::ifstream statFile(TaskPath(tid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        // The name in parentheses may itself hold spaces or parentheses, so splitting starts after
        // the last ")". f[0] is then field 3, and f[n] field n + 3.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        // Fields from the third on: nice is the 19th, rt_priority the 40th, policy the 41st.
        if (f.size() < 39)
            return;
        const int policy = std::atoi(f[38].c_str());
        const char* names[] = {"SCHED_OTHER", "SCHED_FIFO", "SCHED_RR", "SCHED_BATCH", "?", "SCHED_IDLE"};
        found = std::string(policy >= 0 && policy <= 5 ? names[policy] : "?")
                + (policy == 1 || policy == 2 ? " " + f[37] : " nice " + f[16]);
    });
    return found;
}

bool AudioThreadRuns()
{
    bool runs = false;
    ForEachThread([&](pid_t tid) { runs = runs || Name(tid).rfind("SDLAudioP", 0) == 0; });
    return runs;
}

} // namespace cue_latency
