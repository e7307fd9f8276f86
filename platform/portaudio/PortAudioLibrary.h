// PortAudio, loaded when the fallback driver first needs it. Linking it would
// map ALSA and JACK (and, at its first device scan, every ALSA plugin with the
// codecs behind them) into every run, also while the sound server records.
#pragma once

#include <portaudio.h>

namespace platform {

#define CORVANE_PORTAUDIO_FUNCTIONS(X) \
    X(Pa_Initialize)                   \
    X(Pa_Terminate)                    \
    X(Pa_GetErrorText)                 \
    X(Pa_GetDeviceCount)               \
    X(Pa_GetDeviceInfo)                \
    X(Pa_GetDefaultInputDevice)        \
    X(Pa_IsFormatSupported)            \
    X(Pa_OpenStream)                   \
    X(Pa_SetStreamFinishedCallback)    \
    X(Pa_StartStream)                  \
    X(Pa_StopStream)                   \
    X(Pa_AbortStream)                  \
    X(Pa_CloseStream)                  \
    X(Pa_IsStreamActive)

// The PortAudio calls the driver makes, each with its own signature.
struct PortAudioLibrary {
#define CORVANE_PORTAUDIO_MEMBER(name) decltype(&::name) name = nullptr;
    CORVANE_PORTAUDIO_FUNCTIONS(CORVANE_PORTAUDIO_MEMBER)
#undef CORVANE_PORTAUDIO_MEMBER
    // ALSA's snd_lib_error_set_handler; null when ALSA is not there.
    int (*SetAlsaErrorHandler)(void (*)(const char*, int, const char*, int, const char*,
                                        ...)) = nullptr;
};

// Loads libportaudio.so.2 on the first call (any thread) and keeps it for the
// rest of the run. Null when it is not installed or lacks a function.
const PortAudioLibrary* LoadPortAudio();

}  // namespace platform
