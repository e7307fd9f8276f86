#include "platform/system/SystemWaveIn.h"

#include <type_traits>
#include <utility>

#include "platform/portaudio/PortAudioWaveIn.h"
#include "platform/pulse/PulseWaveIn.h"

namespace platform {
namespace {

class SystemDriver : public WaveInDriver {
public:
    UINT GetNumDevs() override {
        const UINT count = Use([](WaveInDriver& driver) { return driver.GetNumDevs(); });
        listedBy = current;
        return count;
    }
    bool ListRead() override { return !current || current->ListRead(); }
    std::optional<UINT> GetDefaultDevice() override {
        return current ? current->GetDefaultDevice() : std::nullopt;
    }
    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        if (current) return current->GetDevCaps(deviceId, caps);
        return Use([&](WaveInDriver& driver) { return driver.GetDevCaps(deviceId, caps); });
    }
    // An id read from the other driver's list names no device of this one:
    // only the format is asked about, and the open fails as for a device
    // that has gone.
    MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) override {
        return Use([&](WaveInDriver& driver) {
            return driver.Query(IsListedBy(driver, deviceId) ? deviceId : WAVE_MAPPER, format);
        });
    }
    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        return Use([&](WaveInDriver& driver) {
            if (!IsListedBy(driver, deviceId)) return MMSYSERR_BADDEVICEID;
            return driver.Open(deviceId, format, window, handle, stream);
        });
    }

private:
    // Makes the call on the driver of the moment. While something records
    // that is the one it records with. Otherwise the choice is made again at
    // every list, query and open: the server driver, which reaches its
    // server again if it has gone, unless nothing listens at the server's
    // address, in which case PortAudio takes over until a server answers.
    // A server that listens but does not answer is not passed over: ALSA's
    // client of the same server (behind PortAudio) would wait on it without
    // end.
    template <class Call>
    std::invoke_result_t<Call, WaveInDriver&> Use(Call call) {
        if (current && OpenWaveInStreams() > 0) return call(*current);
        if (!pulse) pulse = CreatePulseWaveInDriver();
        auto result = call(static_cast<WaveInDriver&>(*pulse));
        if (pulse->Server() != ServerAnswer::Absent) {
            current = pulse.get();
            // PortAudio's devices are the server's too.
            if (portAudio && listedBy == portAudio.get()) listedBy = nullptr;
            portAudio.reset();
            return result;
        }
        if (!portAudio) portAudio = CreatePortAudioDriver();
        current = portAudio.get();
        return call(*portAudio);
    }

    bool IsListedBy(const WaveInDriver& driver, UINT deviceId) const {
        return deviceId == WAVE_MAPPER || &driver == listedBy;
    }

    std::unique_ptr<PulseWaveInDriver> pulse;
    std::unique_ptr<WaveInDriver> portAudio;
    WaveInDriver* current = nullptr;
    // The driver whose list the device ids index.
    const WaveInDriver* listedBy = nullptr;
};

}  // namespace

std::unique_ptr<WaveInDriver> CreateSystemWaveInDriver() {
    return std::make_unique<SystemDriver>();
}

}  // namespace platform
