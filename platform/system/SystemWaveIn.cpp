#include "platform/system/SystemWaveIn.h"

#include <utility>

#include "platform/portaudio/PortAudioWaveIn.h"
#include "platform/pulse/PulseWaveIn.h"

namespace platform {
namespace {

// Forwards to a stream of the chosen driver and counts it as open until it
// is closed, so that the choice never changes under a recording.
class CountedStream : public WaveInStream {
public:
    CountedStream(std::unique_ptr<WaveInStream> inner_, int& openStreams_)
        : inner(std::move(inner_)), openStreams(openStreams_) {
        ++openStreams;
    }
    ~CountedStream() override { Close(); }

    MMRESULT Prepare(WAVEHDR& header) override { return inner->Prepare(header); }
    MMRESULT Unprepare(WAVEHDR& header) override { return inner->Unprepare(header); }
    MMRESULT Add(WAVEHDR& header) override { return inner->Add(header); }
    MMRESULT Start() override { return inner->Start(); }
    MMRESULT Reset() override { return inner->Reset(); }
    MMRESULT GetPosition(MMTIME& time) override { return inner->GetPosition(time); }
    MMRESULT Close() override {
        const MMRESULT result = inner->Close();
        if (!closed) {
            closed = true;
            --openStreams;
        }
        return result;
    }

private:
    std::unique_ptr<WaveInStream> inner;
    int& openStreams;  // the driver's, guarded like every driver call
    bool closed = false;
};

class SystemDriver : public WaveInDriver {
public:
    // The list read while nothing records is where the choice is made
    // again: a server driver whose server has gone reconnects as it reads its
    // list; only when that fails does PortAudio take over, and PortAudio
    // gives way as soon as a server answers.
    UINT GetNumDevs() override {
        if (openStreams > 0 && current) return current->GetNumDevs();
        if (pulse) {
            const UINT count = pulse->GetNumDevs();
            if (pulse->IsConnected()) {
                current = pulse.get();
                return count;
            }
            current = nullptr;
            pulse.reset();
        }
        Choose();
        return current->GetNumDevs();
    }
    std::optional<UINT> GetDefaultDevice() override {
        return current ? current->GetDefaultDevice() : std::nullopt;
    }
    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        return Current().GetDevCaps(deviceId, caps);
    }
    MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) override {
        return Current().Query(deviceId, format);
    }
    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        std::unique_ptr<WaveInStream> opened;
        if (MMRESULT result = Current().Open(deviceId, format, window, handle, opened))
            return result;
        stream = std::make_unique<CountedStream>(std::move(opened), openStreams);
        return MMSYSERR_NOERROR;
    }

private:
    WaveInDriver& Current() {
        if (!current) Choose();
        return *current;
    }

    void Choose() {
        pulse = ConnectPulseWaveInDriver();
        if (pulse) {
            current = pulse.get();
            portAudio.reset();  // PortAudio's devices are the server's too
            return;
        }
        if (!portAudio) portAudio = CreatePortAudioDriver();
        current = portAudio.get();
    }

    std::unique_ptr<PulseWaveInDriver> pulse;
    std::unique_ptr<WaveInDriver> portAudio;
    WaveInDriver* current = nullptr;
    int openStreams = 0;
};

}  // namespace

std::unique_ptr<WaveInDriver> CreateSystemWaveInDriver() {
    return std::make_unique<SystemDriver>();
}

}  // namespace platform
