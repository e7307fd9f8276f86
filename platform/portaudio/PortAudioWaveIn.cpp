#include "platform/portaudio/PortAudioWaveIn.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <system_error>
#include <vector>

#include "platform/core/DeviceName.h"
#include "platform/core/QueuedStream.h"
#include "platform/portaudio/PortAudioLibrary.h"

namespace platform {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA and JACK describe every missing device on stderr while PortAudio
// probes them; none of it concerns the user. ALSA takes a handler; JACK
// writes straight to stderr, which is sent to /dev/null meanwhile.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

// The program reads what was recorded every 100 ms, so audio arriving in
// 100 ms pieces is soon enough; each piece costs the audio thread a wake-up.
constexpr double kCaptureLatency = 0.4;
constexpr unsigned long kCallbacksPerSecond = 10;

PaSampleFormat SampleFormatOf(const WAVEFORMATEX& format) {
    return format.wBitsPerSample == 8 ? paUInt8 : paInt16;
}

// What the driver and its open streams share.
struct PortAudioState {
    const PortAudioLibrary* pa = nullptr;
    bool initialised = false;
    std::vector<PaDeviceIndex> inputs;  // wave-input id -> PortAudio device

    ~PortAudioState() { Terminate(); }

    bool Initialise() {
        if (initialised) return true;
        // Without PortAudio installed the fallback simply has no devices.
        if (!pa && !(pa = LoadPortAudio())) return false;
        if (pa->SetAlsaErrorHandler) pa->SetAlsaErrorHandler(IgnoreAlsaError);
        PaError error;
        {
            QuietStderr quiet;
            error = pa->Pa_Initialize();
        }
        if (error != paNoError) {
            std::fprintf(stderr, "corvane: the audio system did not start: %s\n",
                         pa->Pa_GetErrorText(error));
            return false;
        }
        initialised = true;
        inputs.clear();
        const PaDeviceIndex count = pa->Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo* info = pa->Pa_GetDeviceInfo(i);
            if (info && info->maxInputChannels > 0) inputs.push_back(i);
        }
        return true;
    }

    void Terminate() {
        if (!initialised) return;
        QuietStderr quiet;
        pa->Pa_Terminate();
        initialised = false;
        inputs.clear();
    }

    // PortAudio lists the devices it found when it started; starting it again
    // finds devices plugged in since. Not possible while a stream is open.
    void Refresh() {
        if (OpenWaveInStreams() == 0) Terminate();
        Initialise();
    }

    PaDeviceIndex Resolve(UINT deviceId) const {
        if (deviceId == WAVE_MAPPER) return pa->Pa_GetDefaultInputDevice();
        return deviceId < inputs.size() ? inputs[deviceId] : paNoDevice;
    }

    // The device's description, or null for an unknown one.
    const PaDeviceInfo* Info(PaDeviceIndex device) const {
        return device == paNoDevice ? nullptr : pa->Pa_GetDeviceInfo(device);
    }

    PaStreamParameters Parameters(PaDeviceIndex device, const WAVEFORMATEX& format) const {
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = format.nChannels;
        parameters.sampleFormat = SampleFormatOf(format);
        // Capture works with blocks of most of a second: safe latency beats
        // low latency. The device's own "high" latency is a few tens of
        // milliseconds, which through PulseAudio's ALSA plugin means two
        // thread wake-ups (plugin and PortAudio) per short period; a longer
        // buffer lets the periods grow with it.
        const double high = pa->Pa_GetDeviceInfo(device)->defaultHighInputLatency;
        parameters.suggestedLatency = high > kCaptureLatency ? high : kCaptureLatency;
        parameters.hostApiSpecificStreamInfo = nullptr;
        return parameters;
    }
};

class PortAudioStream : public QueuedStream {
public:
    PortAudioStream(std::shared_ptr<PortAudioState> state_, const WAVEFORMATEX& format,
                    HWND window_, HWAVEIN handle_)
        : QueuedStream(format, window_, handle_), state(std::move(state_)), pa(*state->pa) {}

    ~PortAudioStream() override { Close(); }

    MMRESULT OpenOn(PaDeviceIndex device, const WAVEFORMATEX& format) {
        const PaStreamParameters parameters = state->Parameters(device, format);
        const unsigned long framesPerCallback = format.nSamplesPerSec / kCallbacksPerSecond;
        const PaError error = pa.Pa_OpenStream(
            &stream, &parameters, nullptr, format.nSamplesPerSec,
            framesPerCallback > 0 ? framesPerCallback : paFramesPerBufferUnspecified, paNoFlag,
            CaptureCallback, this);
        if (error != paNoError) {
            stream = nullptr;
            return error == paInvalidDevice ? MMSYSERR_BADDEVICEID : MMSYSERR_ALLOCATED;
        }
        pa.Pa_SetStreamFinishedCallback(stream, FinishedCallback);
        return MMSYSERR_NOERROR;
    }

    MMRESULT Start() override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        queue.Resume();
        if (pa.Pa_IsStreamActive(stream) == 1) return MMSYSERR_NOERROR;
        // A stream that stopped on its own (its device failed) must be
        // stopped properly before it can start again.
        stopping.store(true);
        pa.Pa_AbortStream(stream);
        stopping.store(false);
        const PaError error = pa.Pa_StartStream(stream);
        if (error != paNoError) {
            queue.Stop();
            return MMSYSERR_ERROR;
        }
        return MMSYSERR_NOERROR;
    }

    MMRESULT Reset() override {
        queue.Stop();
        // The result does not matter: a stream that is stopped already, or
        // whose device is gone, records nothing more either way.
        stopping.store(true);
        if (stream) StopCapture();
        queue.ReturnAll();
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close() override {
        if (!stream) return MMSYSERR_NOERROR;
        queue.Stop();
        stopping.store(true);
        StopCapture();
        const PaError error = pa.Pa_CloseStream(stream);
        stream = nullptr;
        return error == paNoError ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
    }

private:
    // Stops the stream by asking its capture thread to end rather than by
    // aborting it: an abort cancels the thread (pthread_cancel) wherever it
    // waits inside ALSA, and a thread cancelled inside a call that the
    // thread sanitizer intercepts ends the sanitized test programs. The
    // queue is stopped already, so what the thread still delivers is
    // dropped either way.
    void StopCapture() { pa.Pa_StopStream(stream); }

    static int CaptureCallback(const void* input, void*, unsigned long frames,
                               const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self) {
        static_cast<PortAudioStream*>(self)->queue.Capture(static_cast<const BYTE*>(input), frames);
        return paContinue;
    }

    // PortAudio calls it whenever the stream ends; one that ends without a
    // reset, close or restart of ours has lost its device. It runs on the
    // audio thread as it finishes, no longer bound to the audio clock, so
    // posting (which allocates) is allowed here.
    static void FinishedCallback(void* self) {
        auto& stream = *static_cast<PortAudioStream*>(self);
        if (!stream.stopping.load()) stream.PostLost();
    }

    std::shared_ptr<PortAudioState> state;
    const PortAudioLibrary& pa;
    std::atomic<bool> stopping{false};
    PaStream* stream = nullptr;
};

class PortAudioDriver : public WaveInDriver {
public:
    UINT GetNumDevs() override {
        state->Refresh();
        return static_cast<UINT>(state->inputs.size());
    }

    std::optional<UINT> GetDefaultDevice() override {
        if (!state->initialised) return std::nullopt;
        const PaDeviceIndex device = state->pa->Pa_GetDefaultInputDevice();
        for (UINT i = 0; i < state->inputs.size(); ++i)
            if (state->inputs[i] == device) return i;
        return std::nullopt;
    }

    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        if (!state->Initialise()) return MMSYSERR_NODRIVER;
        const PaDeviceInfo* info = state->Info(state->Resolve(deviceId));
        if (!info) return MMSYSERR_BADDEVICEID;
        caps = WAVEINCAPS{};
        ToDeviceName(info->name, caps.szPname, sizeof caps.szPname);
        caps.wChannels =
            static_cast<WORD>(info->maxInputChannels > 0xFFFF ? 0xFFFF : info->maxInputChannels);
        return MMSYSERR_NOERROR;
    }

    MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) override {
        if (!state->Initialise()) return MMSYSERR_NODRIVER;
        const PaDeviceIndex device = state->Resolve(deviceId);
        if (!state->Info(device)) return MMSYSERR_BADDEVICEID;
        const PaStreamParameters parameters = state->Parameters(device, format);
        return state->pa->Pa_IsFormatSupported(&parameters, nullptr, format.nSamplesPerSec) ==
                       paFormatIsSupported
                   ? MMSYSERR_NOERROR
                   : WAVERR_BADFORMAT;
    }

    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        if (!state->Initialise()) return MMSYSERR_NODRIVER;
        const PaDeviceIndex device = state->Resolve(deviceId);
        if (!state->Info(device)) return MMSYSERR_BADDEVICEID;
        std::unique_ptr<PortAudioStream> opened;
        try {
            opened = std::make_unique<PortAudioStream>(state, format, window, handle);
        } catch (const std::system_error&) {
            return MMSYSERR_NOMEM;  // no notifier thread
        }
        if (MMRESULT result = opened->OpenOn(device, format)) return result;
        stream = std::move(opened);
        return MMSYSERR_NOERROR;
    }

private:
    std::shared_ptr<PortAudioState> state = std::make_shared<PortAudioState>();
};

}  // namespace

std::unique_ptr<WaveInDriver> CreatePortAudioDriver() {
    return std::make_unique<PortAudioDriver>();
}

}  // namespace platform
