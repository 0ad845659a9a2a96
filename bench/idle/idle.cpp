// The program sitting idle after start: wake-ups (voluntary context switches, all threads) and
// CPU time per second over 10 s. Run it under a display (bench/run.sh).
#include "../common/ProcStats.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : std::string(VIREL_PROGRAM_DIR) + "/virel";
    const double seconds = argc > 2 ? std::stod(argv[2]) : 10.0;
    char* args[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ) != 0) {
        std::perror("spawn");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // let it start and settle
    const bench::Activity before = bench::ReadActivity(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const bench::Activity after = bench::ReadActivity(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const double wakeups = static_cast<double>(after.wakeups - before.wakeups) / elapsed;
    const double cpu = static_cast<double>(after.cpuNs - before.cpuNs) / 1e9 / elapsed * 100.0;
    std::printf("idle after start, %.1f s: %.2f wake-ups/s (goal < 2), %.4f%% of one core (goal < 0.05%%)\n", elapsed,
                wakeups, cpu);
    return 0;
}
