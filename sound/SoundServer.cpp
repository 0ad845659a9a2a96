#include "SoundServer.h"

#include "PulseLibrary.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace virel {

namespace {

using Clock = std::chrono::steady_clock;

// A server answers within a few ms, within 45 when a service manager starts it for this connection
// on a busy machine (bench/README.md); a later answer is not worth a later first frame.
constexpr std::chrono::milliseconds kAnswerWithin{100};

// Loaded once and kept: SDL's back end loads it again at the first open, then at no cost.
const PulseLibrary* Pulse()
{
    static const std::optional<PulseLibrary> pulse = [] {
        std::string missing; // then SDL has no PulseAudio back end either
        return LoadLibrary<PulseLibrary>(VIREL_PULSE_LIBRARY, missing);
    }();
    return pulse ? &*pulse : nullptr;
}

// A connection of the client library's, on a main loop of its own that this thread runs, that asks
// the server for its name and is closed with the object.
class NameQuery {
public:
    explicit NameQuery(const PulseLibrary& pulse)
        : pulse_(pulse), loop_(pulse.pa_mainloop_new()),
          context_(loop_ ? pulse.pa_context_new(pulse.pa_mainloop_get_api(loop_), "VIREL") : nullptr)
    {
    }
    ~NameQuery()
    {
        if (context_) {
            pulse_.pa_context_disconnect(context_);
            pulse_.pa_context_unref(context_);
        }
        if (loop_)
            pulse_.pa_mainloop_free(loop_);
    }
    NameQuery(const NameQuery&) = delete;
    NameQuery& operator=(const NameQuery&) = delete;

    // The server's name, if it gives it by `deadline`.
    std::optional<std::string> ask(Clock::time_point deadline)
    {
        // No server is started just to be asked: SDL's own connection may still start PulseAudio.
        if (!context_ || pulse_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return std::nullopt;
        bool asked = false;
        while (!name_) {
            const pa_context_state_t state = pulse_.pa_context_get_state(context_);
            if (!PA_CONTEXT_IS_GOOD(state))
                return std::nullopt;
            if (state == PA_CONTEXT_READY && !asked) {
                pa_operation* operation = pulse_.pa_context_get_server_info(context_, &Answer, this);
                if (!operation)
                    return std::nullopt;
                pulse_.pa_operation_unref(operation);
                asked = true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            if (left <= 0 || pulse_.pa_mainloop_prepare(loop_, static_cast<int>(left)) < 0 || pulse_.pa_mainloop_poll(loop_) < 0
                || pulse_.pa_mainloop_dispatch(loop_) < 0)
                return std::nullopt;
        }
        return name_;
    }

private:
    static void Answer(pa_context*, const pa_server_info* info, void* query)
    {
        static_cast<NameQuery*>(query)->name_ = info && info->server_name ? info->server_name : "";
    }

    const PulseLibrary& pulse_;
    pa_mainloop* loop_;
    pa_context* context_;
    std::optional<std::string> name_;
};

// PulseAudio calls itself "pulseaudio"; PipeWire's server "PulseAudio (on PipeWire 1.4.2)".
PulseServer Named(const std::string& name)
{
    constexpr std::string_view kPipeWire = "on PipeWire ";
    const std::size_t at = name.find(kPipeWire);
    if (at == std::string::npos)
        return PulseServer::PulseAudio;
    return std::atoi(name.c_str() + at + kPipeWire.size()) >= 1 ? PulseServer::PipeWire1 : PulseServer::PipeWireBefore1;
}

} // namespace

PulseServer ServingPulseAudio()
{
    const PulseLibrary* pulse = Pulse();
    if (!pulse)
        return PulseServer::PulseAudio;
    NameQuery query(*pulse);
    const std::optional<std::string> name = query.ask(Clock::now() + kAnswerWithin);
    return name ? Named(*name) : PulseServer::PulseAudio;
}

} // namespace virel
