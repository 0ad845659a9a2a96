#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include "RuntimeLibrary.h"

namespace virel {

#define VIREL_PULSE_FUNCTIONS(X)                                                                                   \
    X(pa_mainloop_new) X(pa_mainloop_free) X(pa_mainloop_get_api) X(pa_mainloop_prepare) X(pa_mainloop_poll)      \
    X(pa_mainloop_dispatch) X(pa_context_new) X(pa_context_unref) X(pa_context_connect) X(pa_context_disconnect)  \
    X(pa_context_get_state) X(pa_context_get_server_info) X(pa_operation_unref)

// The PulseAudio client library's functions that ask a server its name. SDL's PulseAudio back end
// loads the same library later, on the cue player's thread.
struct PulseLibrary {
    VIREL_LIBRARY_TABLE(VIREL_PULSE_FUNCTIONS)
};

} // namespace virel
