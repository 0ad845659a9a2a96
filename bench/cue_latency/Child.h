#pragma once

// Programs run beside the bench: one ended by its process id as it goes, and a load on every
// core.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace cue_latency {

class Child {
public:
    // `clean`: without what the program puts in its environment for its own streams.
    // `realtime`: at the cue player's real-time priority, where the bench may give it.
    explicit Child(std::vector<std::string> argv, int stdoutFd = -1, bool clean = false, bool realtime = false);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const;
    // Waits for the program to end by itself, for at most `limit`; true if it did, with status 0.
    bool finish(std::chrono::steady_clock::duration limit);

private:
    pid_t pid_ = -1;
};

// Load on every core at normal priority, for as long as it lives.
class AllCoresBusy {
public:
    AllCoresBusy();
    bool running() const { return stress_.running(); }

private:
    Child stress_;
};

} // namespace cue_latency
