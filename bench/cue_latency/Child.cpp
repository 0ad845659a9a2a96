/*
 * Starts a program with its error output discarded, and ends it by its process id. pid_ carries
 * the state: positive after a successful start, -1 when the start failed or finish() has collected
 * the exit. running() and finish() poll without blocking; the destructor sends SIGTERM and then
 * waits, so it lasts as long as the program takes to go.
 */
#include "Child.h"

#include "CuePolicy.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace cue_latency {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Child::Child(std::vector<std::string> argv, int stdoutFd, bool clean, bool realtime)
{
    // The prefix lengths matter: 19 takes in the "=", so just that one variable goes, while 10
    // drops each variable whose name starts with PULSE_PROP.
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        if (!clean || (std::strncmp(*variable, "PULSE_LATENCY_MSEC=", 19) != 0 && std::strncmp(*variable, "PULSE_PROP", 10) != 0))
            environment.push_back(*variable);
    environment.push_back(nullptr);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (realtime) {
        sched_param priority{};
        priority.sched_priority = virel::CuePolicy::kRealtimePriority;
        posix_spawnattr_setschedpolicy(&attributes, SCHED_RR);
        posix_spawnattr_setschedparam(&attributes, &priority);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSCHEDULER);
    }
    // posix_spawnp returns its error instead of setting errno, and pid_ is unspecified then, hence
    // the reset.
    if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environment.data()) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool Child::running() const
{
    return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

bool Child::finish(Clock::duration limit)
{
    for (const auto giveUp = Clock::now() + limit; pid_ > 0 && Clock::now() < giveUp; std::this_thread::sleep_for(50ms)) {
        int status = 0;
        // 0 means still going; a negative result, nothing left to wait for, counts as failure.
        if (const pid_t ended = ::waitpid(pid_, &status, WNOHANG); ended != 0) {
            pid_ = -1;
            return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    return false;
}

// For stress-ng, 0 workers means one per processor; the pause lets them start.
AllCoresBusy::AllCoresBusy() : stress_(std::vector<std::string>{"stress-ng", "--cpu", "0", "--quiet"})
{
    std::this_thread::sleep_for(500ms);
}

} // namespace cue_latency
