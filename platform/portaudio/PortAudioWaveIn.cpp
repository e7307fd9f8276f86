#include "platform/portaudio/PortAudioWaveIn.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <system_error>
#include <vector>

#include "platform/core/CaptureQueue.h"
#include "platform/portaudio/DeviceName.h"

namespace platform {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA and JACK describe every missing device on stderr while PortAudio
// probes them; none of it concerns the user. ALSA takes a handler; JACK
// writes straight to stderr, which is sent to /dev/null meanwhile.
class CQuietStderr {
public:
    CQuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~CQuietStderr() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    CQuietStderr(const CQuietStderr&) = delete;
    CQuietStderr& operator=(const CQuietStderr&) = delete;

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
    bool initialised = false;
    int openStreams = 0;
    std::vector<PaDeviceIndex> inputs;  // wave-input id -> PortAudio device

    ~PortAudioState() { Terminate(); }

    bool Initialise() {
        if (initialised) return true;
        snd_lib_error_set_handler(IgnoreAlsaError);
        PaError error;
        {
            CQuietStderr quiet;
            error = Pa_Initialize();
        }
        if (error != paNoError) {
            std::fprintf(stderr, "corvane: the audio system did not start: %s\n",
                         Pa_GetErrorText(error));
            return false;
        }
        initialised = true;
        inputs.clear();
        const PaDeviceIndex count = Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (info && info->maxInputChannels > 0) inputs.push_back(i);
        }
        return true;
    }

    void Terminate() {
        if (!initialised) return;
        CQuietStderr quiet;
        Pa_Terminate();
        initialised = false;
        inputs.clear();
    }

    // PortAudio lists the devices it found when it started; starting it again
    // finds devices plugged in since. Not possible while a stream is open.
    void Refresh() {
        if (openStreams == 0) Terminate();
        Initialise();
    }

    PaDeviceIndex Resolve(UINT deviceId) const {
        if (deviceId == WAVE_MAPPER) return Pa_GetDefaultInputDevice();
        return deviceId < inputs.size() ? inputs[deviceId] : paNoDevice;
    }

    static PaStreamParameters Parameters(PaDeviceIndex device, const WAVEFORMATEX& format) {
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = format.nChannels;
        parameters.sampleFormat = SampleFormatOf(format);
        // Capture works with blocks of most of a second: safe latency beats
        // low latency. The device's own "high" latency is a few tens of
        // milliseconds, which through PulseAudio's ALSA plugin means two
        // thread wake-ups (plugin and PortAudio) per short period; a longer
        // buffer lets the periods grow with it.
        const double high = Pa_GetDeviceInfo(device)->defaultHighInputLatency;
        parameters.suggestedLatency = high > kCaptureLatency ? high : kCaptureLatency;
        parameters.hostApiSpecificStreamInfo = nullptr;
        return parameters;
    }
};

int CaptureCallback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                    PaStreamCallbackFlags, void* queue) {
    static_cast<CCaptureQueue*>(queue)->Capture(static_cast<const BYTE*>(input), frames);
    return paContinue;
}

class PortAudioStream : public WaveInStream {
public:
    PortAudioStream(std::shared_ptr<PortAudioState> state_, const WAVEFORMATEX& format, HWND window,
                    HWAVEIN handle)
        : state(std::move(state_)),
          queue(window, handle, format.nBlockAlign),
          frameBytes(format.nBlockAlign),
          samplesPerSec(format.nSamplesPerSec) {}

    ~PortAudioStream() override { Close(); }

    MMRESULT OpenOn(PaDeviceIndex device, const WAVEFORMATEX& format) {
        const PaStreamParameters parameters = PortAudioState::Parameters(device, format);
        const unsigned long framesPerCallback = format.nSamplesPerSec / kCallbacksPerSecond;
        const PaError error =
            Pa_OpenStream(&stream, &parameters, nullptr, format.nSamplesPerSec,
                          framesPerCallback > 0 ? framesPerCallback : paFramesPerBufferUnspecified,
                          paNoFlag, CaptureCallback, &queue);
        if (error != paNoError) {
            stream = nullptr;
            return error == paInvalidDevice ? MMSYSERR_BADDEVICEID : MMSYSERR_ALLOCATED;
        }
        ++state->openStreams;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Prepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }
    MMRESULT Unprepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }

    MMRESULT Add(WAVEHDR& header) override {
        return queue.Add(header) ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
    }

    MMRESULT Start() override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        queue.Resume();
        if (Pa_IsStreamActive(stream) == 1) return MMSYSERR_NOERROR;
        // A stream that stopped on its own (its device failed) must be
        // stopped properly before it can start again.
        Pa_AbortStream(stream);
        const PaError error = Pa_StartStream(stream);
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
        if (stream) Pa_AbortStream(stream);
        queue.ReturnAll();
        return MMSYSERR_NOERROR;
    }

    MMRESULT GetPosition(MMTIME& time) override {
        const DWORD frames = queue.Position();
        switch (time.wType) {
            case TIME_BYTES:
                time.u.cb = frames * frameBytes;
                break;
            case TIME_MS:
                time.u.ms = static_cast<DWORD>(std::uint64_t{frames} * 1000 / samplesPerSec);
                break;
            default:
                time.wType = TIME_SAMPLES;
                time.u.sample = frames;
                break;
        }
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close() override {
        if (!stream) return MMSYSERR_NOERROR;
        queue.Stop();
        Pa_AbortStream(stream);
        const PaError error = Pa_CloseStream(stream);
        stream = nullptr;
        --state->openStreams;
        return error == paNoError ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
    }

private:
    std::shared_ptr<PortAudioState> state;
    CCaptureQueue queue;
    PaStream* stream = nullptr;
    DWORD frameBytes;
    DWORD samplesPerSec;
};

class PortAudioDriver : public WaveInDriver {
public:
    UINT GetNumDevs() override {
        state->Refresh();
        return static_cast<UINT>(state->inputs.size());
    }

    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        if (!state->Initialise()) return MMSYSERR_NODRIVER;
        const PaDeviceIndex device = state->Resolve(deviceId);
        const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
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
        if (device == paNoDevice || !Pa_GetDeviceInfo(device)) return MMSYSERR_BADDEVICEID;
        const PaStreamParameters parameters = PortAudioState::Parameters(device, format);
        return Pa_IsFormatSupported(&parameters, nullptr, format.nSamplesPerSec) ==
                       paFormatIsSupported
                   ? MMSYSERR_NOERROR
                   : WAVERR_BADFORMAT;
    }

    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        if (!state->Initialise()) return MMSYSERR_NODRIVER;
        const PaDeviceIndex device = state->Resolve(deviceId);
        if (device == paNoDevice || !Pa_GetDeviceInfo(device)) return MMSYSERR_BADDEVICEID;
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
