#include "platform/portaudio/PortAudioLibrary.h"

#include <dlfcn.h>

namespace platform {
namespace {

PortAudioLibrary Load() {
    PortAudioLibrary library;
    void* portAudio = dlopen("libportaudio.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!portAudio) return {};
    bool complete = true;
#define CORVANE_PORTAUDIO_RESOLVE(name)                                               \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(portAudio, #name)); \
    complete = complete && library.name != nullptr;
    CORVANE_PORTAUDIO_FUNCTIONS(CORVANE_PORTAUDIO_RESOLVE)
#undef CORVANE_PORTAUDIO_RESOLVE
    if (!complete) return {};
    // PortAudio has brought ALSA in already; this only finds it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD))
        library.SetAlsaErrorHandler = reinterpret_cast<decltype(library.SetAlsaErrorHandler)>(
            dlsym(alsa, "snd_lib_error_set_handler"));
    return library;
}

}  // namespace

const PortAudioLibrary* LoadPortAudio() {
    // Never unloaded: PortAudio's threads and ALSA's plugins may outlive any
    // one user.
    static const PortAudioLibrary library = Load();
    return library.Pa_Initialize ? &library : nullptr;
}

}  // namespace platform
