// Start-up of the game against a minimal Qt Widgets program, side by side in one run: time from
// process start to the first frame, and peak memory. Run it under a display (bench/run.sh).
#include "../common/ProcStats.h"

#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms = 0;
    long peakKiB = 0;
};

Run Measure(const std::string& program)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        return {};
    close(out[1]);
    char buffer[128] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof buffer - 1)) {
        const ssize_t n = read(out[0], buffer + got, sizeof buffer - 1 - static_cast<std::size_t>(got));
        if (n <= 0)
            break;
        got += n;
        if (std::string(buffer).find('\n') != std::string::npos)
            break;
    }
    const auto end = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Run run;
    run.ms = std::chrono::duration<double, std::milli>(end - start).count();
    std::sscanf(buffer, "frame %ld", &run.peakKiB);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string here = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
    const int runs = argc > 1 ? std::stoi(argv[1]) : 15;
    std::vector<double> minimalMs, virelMs;
    std::vector<long> minimalKiB, virelKiB;
    Measure(here + "probe_minimal"); // warm the file cache for both
    Measure(here + "probe_virel");
    for (int i = 0; i < runs; ++i) {
        const Run m = Measure(here + "probe_minimal");
        const Run v = Measure(here + "probe_virel");
        minimalMs.push_back(m.ms);
        virelMs.push_back(v.ms);
        minimalKiB.push_back(m.peakKiB);
        virelKiB.push_back(v.peakKiB);
    }
    const double mMs = bench::Median(minimalMs), vMs = bench::Median(virelMs);
    const long mKiB = bench::Median(minimalKiB), vKiB = bench::Median(virelKiB);
    std::printf("start-up to first frame, median of %d runs each\n", runs);
    std::printf("  minimal Qt window: %7.1f ms   peak %6.1f MiB\n", mMs, mKiB / 1024.0);
    std::printf("  VIREL:             %7.1f ms   peak %6.1f MiB\n", vMs, vKiB / 1024.0);
    std::printf("  ratio %.2fx in time (goal <= 1.15x), %+.1f MiB in memory (goal <= +8 MiB)\n", vMs / mMs,
                (vKiB - mKiB) / 1024.0);
    return 0;
}
