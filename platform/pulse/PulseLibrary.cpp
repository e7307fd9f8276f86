#include "platform/pulse/PulseLibrary.h"

#include <dlfcn.h>

namespace platform {
namespace {

PulseLibrary Load() {
    PulseLibrary library;
    void* pulse = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!pulse) return {};
    bool complete = true;
#define CORVANE_PULSE_RESOLVE(name)                                               \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(pulse, #name)); \
    complete = complete && library.name != nullptr;
    CORVANE_PULSE_FUNCTIONS(CORVANE_PULSE_RESOLVE)
#undef CORVANE_PULSE_RESOLVE
    return complete ? library : PulseLibrary{};
}

}  // namespace

const PulseLibrary* LoadPulse() {
    // Never unloaded: its main-loop threads and atexit handlers may outlive
    // any one user.
    static const PulseLibrary library = Load();
    return library.pa_threaded_mainloop_new ? &library : nullptr;
}

}  // namespace platform
