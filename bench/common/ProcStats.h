#pragma once

// Figures of a running process read from /proc: peak memory, wake-ups and CPU time over all
// its threads.
#include <sys/resource.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline long StatusField(const std::string& path, const std::string& field)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

struct Activity {
    long long wakeups = 0; // voluntary context switches
    long long cpuNs = 0;   // time on a CPU

    Activity& operator+=(const Activity& other)
    {
        wakeups += other.wakeups;
        cpuNs += other.cpuNs;
        return *this;
    }
    friend Activity operator-(Activity a, const Activity& b)
    {
        a.wakeups -= b.wakeups;
        a.cpuNs -= b.cpuNs;
        return a;
    }
};

// One thread's, from its folder under /proc/PID/task.
inline Activity ReadTask(const std::string& task)
{
    Activity a;
    a.wakeups = std::max(0L, StatusField(task + "/status", "voluntary_ctxt_switches"));
    std::ifstream sched(task + "/schedstat");
    sched >> a.cpuNs;
    return a;
}

// The calling process's, over every thread that lived, those that ended included (their counts
// leave /proc with them).
inline Activity SelfActivity()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    Activity a;
    a.wakeups = usage.ru_nvcsw;
    a.cpuNs = (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1'000'000'000LL
              + (static_cast<long long>(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000LL;
    return a;
}

// Over the living threads of the process but those left out.
inline Activity ReadActivity(pid_t pid, const std::vector<pid_t>& leftOut = {})
{
    Activity total;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return total;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (std::find(leftOut.begin(), leftOut.end(), static_cast<pid_t>(std::atoi(entry->d_name))) != leftOut.end())
            continue;
        total += ReadTask(base + "/" + entry->d_name);
    }
    closedir(dir);
    return total;
}

// Peak resident memory in KiB.
inline long PeakKiB(pid_t pid)
{
    return StatusField("/proc/" + std::to_string(pid) + "/status", "VmHWM");
}

template <typename T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

template <typename T> T Percentile(std::vector<T> values, double p)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return T{};
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace bench
