// libpulse, loaded when the server driver first needs it. Linking it would
// map the client library and the dozen libraries behind it (D-Bus, the X
// client, sndfile's codecs...) into every run of corvane-analyze, also into
// the file analysis that records nothing.
#pragma once

#include <pulse/pulseaudio.h>

namespace platform {

#define CORVANE_PULSE_FUNCTIONS(X)     \
    X(pa_threaded_mainloop_new)        \
    X(pa_threaded_mainloop_free)       \
    X(pa_threaded_mainloop_start)      \
    X(pa_threaded_mainloop_stop)       \
    X(pa_threaded_mainloop_lock)       \
    X(pa_threaded_mainloop_unlock)     \
    X(pa_threaded_mainloop_get_api)    \
    X(pa_proplist_new)                 \
    X(pa_proplist_sets)                \
    X(pa_proplist_free)                \
    X(pa_context_new_with_proplist)    \
    X(pa_context_set_state_callback)   \
    X(pa_context_connect)              \
    X(pa_context_disconnect)           \
    X(pa_context_unref)                \
    X(pa_context_get_state)            \
    X(pa_context_errno)                \
    X(pa_context_get_source_info_list) \
    X(pa_context_get_server_info)      \
    X(pa_operation_get_state)          \
    X(pa_operation_cancel)             \
    X(pa_operation_unref)              \
    X(pa_stream_new_with_proplist)     \
    X(pa_stream_set_state_callback)    \
    X(pa_stream_set_read_callback)     \
    X(pa_stream_set_moved_callback)    \
    X(pa_stream_connect_record)        \
    X(pa_stream_get_state)             \
    X(pa_stream_get_context)           \
    X(pa_stream_cork)                  \
    X(pa_stream_flush)                 \
    X(pa_stream_peek)                  \
    X(pa_stream_drop)                  \
    X(pa_stream_disconnect)            \
    X(pa_stream_unref)

// The libpulse calls the driver makes, each with its own signature.
struct PulseLibrary {
#define CORVANE_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    CORVANE_PULSE_FUNCTIONS(CORVANE_PULSE_MEMBER)
#undef CORVANE_PULSE_MEMBER
};

// Loads libpulse.so.0 on the first call (any thread) and keeps it for the
// rest of the run. Null when it is not installed or lacks a function.
const PulseLibrary* LoadPulse();

}  // namespace platform
