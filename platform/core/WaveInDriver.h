// What stands behind the waveIn calls: a driver lists devices and opens
// streams. The calls in WaveIn.cpp have already checked handles, sizes and
// header states when they reach a driver.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/WaveIn.h"

namespace platform {

// One open device.
class WaveInStream {
public:
    virtual ~WaveInStream() = default;
    // Hooks for header preparation; the header's flags are kept by the caller.
    virtual MMRESULT Prepare(WAVEHDR& header) = 0;
    virtual MMRESULT Unprepare(WAVEHDR& header) = 0;
    // Appends a header whose flags already say WHDR_INQUEUE. The stream fills
    // queued headers strictly in queue order; for each full one it clears
    // WHDR_INQUEUE, sets WHDR_DONE and posts MM_WIM_DATA.
    virtual MMRESULT Add(WAVEHDR& header) = 0;
    virtual MMRESULT Start() = 0;
    // Stops, returns every queued header as done (posting MM_WIM_DATA), and
    // sets the position back to 0.
    virtual MMRESULT Reset() = 0;
    // Sample frames copied into headers since the start. Any thread.
    virtual MMRESULT GetPosition(MMTIME& time) = 0;
    // Stops and releases the device. After it returns, no header is touched
    // and nothing more is posted.
    virtual MMRESULT Close() = 0;
};

class WaveInDriver {
public:
    virtual ~WaveInDriver() = default;
    virtual UINT GetNumDevs() = 0;
    // Index, in the list GetNumDevs last returned, of the system's default
    // input; none when the driver cannot tell.
    virtual std::optional<UINT> GetDefaultDevice() { return std::nullopt; }
    virtual MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) = 0;
    virtual MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) = 0;
    // `handle` is the value the stream passes as wParam of its messages.
    virtual MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                          std::unique_ptr<WaveInStream>& stream) = 0;
    // False when the last GetNumDevs could not read the whole list (it then
    // counted no device).
    virtual bool ListRead() { return true; }
};

// Streams opened through waveInOpen and not yet closed, one that waveInClose
// is still closing included. Kept by the wave-input calls under their guard,
// which every driver call runs under: read it only from a driver call.
UINT OpenWaveInStreams();

// Writes `frames` sample frames into `time` in the unit it asks for (samples,
// bytes or milliseconds); any other unit is answered in samples. For the
// streams' GetPosition.
void ToMmTime(DWORD frames, DWORD frameBytes, DWORD samplesPerSec, MMTIME& time);

// Installs the driver for the whole process and returns the previous one.
// Streams still open on the previous driver are closed first. Without a
// driver there are no devices and every open fails.
std::unique_ptr<WaveInDriver> SetWaveInDriver(std::unique_ptr<WaveInDriver> driver);

}  // namespace platform
