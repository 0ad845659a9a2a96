#include "PlayerThreads.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace cue_latency {

namespace {

bench::Activity PlayerActivity(pid_t recorderTid)
{
    return bench::ReadActivity(getpid(), {getpid(), recorderTid});
}

} // namespace

Span::Span(pid_t recorder) : recorder(recorder), start(Clock::now()), before(PlayerActivity(recorder)) {}

double Span::wakeupsPerSecond() const
{
    return static_cast<double>(PlayerActivity(recorder).wakeups - before.wakeups) / seconds();
}

double Span::cpuPercent() const
{
    return static_cast<double>(PlayerActivity(recorder).cpuNs - before.cpuNs) / 1e7 / seconds();
}

double Span::seconds() const
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string AudioThreadScheduling()
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream commFile(task + "/comm");
        std::string comm;
        std::getline(commFile, comm);
        if (comm.rfind("SDLAudioP", 0) != 0)
            continue;
        std::ifstream statFile(task + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        // Fields from the third on: nice is the 19th, rt_priority the 40th, policy the 41st.
        if (f.size() < 39)
            continue;
        const int policy = std::atoi(f[38].c_str());
        const char* names[] = {"SCHED_OTHER", "SCHED_FIFO", "SCHED_RR", "SCHED_BATCH", "?", "SCHED_IDLE"};
        found = std::string(policy >= 0 && policy <= 5 ? names[policy] : "?")
                + (policy == 1 || policy == 2 ? " " + f[37] : " nice " + f[16]);
    }
    closedir(dir);
    return found;
}

} // namespace cue_latency
