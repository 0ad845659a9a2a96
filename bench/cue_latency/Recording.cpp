/*
 * Runs parec into a pipe and gathers its samples on a reader thread, noting for blocks after the
 * first second when they came and how many samples there were by then. indexAt() turns those notes
 * into a position in the recording. The mutex guards samples_ and arrivals_, which the reader
 * fills while other threads ask.
 */
#include "Recording.h"

#include "../common/ProcStats.h"

#include <unistd.h>

#include <cmath>
#include <string>

namespace cue_latency {

using namespace std::chrono_literals;

Recording::Recording()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    // The parent's copy of the write end is closed right after this; while it stayed open, read
    // would never report the end.
    parec_.emplace(std::vector<std::string>{"parec", "--raw", "--latency-msec=5", "--format=s16le", "--rate=" + std::to_string(kRate),
                                            "--channels=1", "--device=virel_null.monitor"},
                   fds[1], true);
    ::close(fds[1]);
    reading_ = std::thread([this, fd = fds[0], started = Clock::now()] {
        std::int16_t block[4096];
        std::size_t carry = 0;
        char* raw = reinterpret_cast<char*>(block);
        for (ssize_t n; (n = ::read(fd, raw + carry, sizeof block - carry)) > 0;) {
            const Clock::time_point at = Clock::now();
            // A read may split a sample: 7 bytes give 3 samples, and the seventh moves to the
            // front for the next read to complete.
            const std::size_t bytes = carry + static_cast<std::size_t>(n);
            const std::size_t whole = bytes / 2;
            const std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block, block + whole);
            // What an idle sink rendered ahead comes in a burst at first; later blocks come
            // as they are played.
            if (at - started > 1s)
                arrivals_.push_back({std::chrono::duration<double>(at.time_since_epoch()).count(), samples_.size()});
            carry = bytes % 2;
            if (carry)
                raw[0] = raw[bytes - 1];
        }
        ::close(fd);
    });
}

Recording::~Recording()
{
    // parec must end first: that closes the pipe's last write end and lets the reader leave its
    // loop. Joining before it would hang.
    parec_.reset();
    if (reading_.joinable())
        reading_.join();
}

bool Recording::running() const
{
    const std::lock_guard lock(mutex_);
    return parec_ && parec_->running() && !samples_.empty();
}

double Recording::indexAt(Clock::time_point at) const
{
    const double t = std::chrono::duration<double>(at.time_since_epoch()).count();
    const std::lock_guard lock(mutex_);
    std::vector<double> offsets;
    // Each offset is the clock time of sample 0 as that block implies it, plus the block's delay;
    // a low percentile favours the least delayed. With an offset of 90 s, a moment at 100 s is
    // index 10 * kRate.
    for (const auto& [when, count] : arrivals_)
        if (std::abs(when - t) < 2.0)
            offsets.push_back(when - static_cast<double>(count) / kRate);
    if (offsets.empty())
        return -1;
    return (t - bench::Percentile(offsets, 0.05)) * kRate;
}

Samples Recording::samples() const
{
    const std::lock_guard lock(mutex_);
    return samples_;
}

} // namespace cue_latency
