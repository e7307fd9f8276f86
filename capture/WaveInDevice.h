// One wave-input device: format query, open with window notification, the
// four capture blocks queued and given back, position, reset and close.
// Everything runs on the window thread except GetSamplePosition (the worker).
#pragma once

#include <cstdint>

#include "capture/WaveBufferPool.h"
#include "platform/core/WaveIn.h"

class CWaveInDevice {
public:
    CWaveInDevice();
    virtual ~CWaveInDevice();
    CWaveInDevice(const CWaveInDevice&) = delete;
    CWaveInDevice& operator=(const CWaveInDevice&) = delete;

    void SetDeviceIdSource(std::int32_t* id) { deviceIdSource = id; }
    void SetFormat(WAVEFORMATEX* fmt) { format = fmt; }

    // 1 when the device takes the format; else shows 61447 and gives 0.
    int Query();
    // 1 when opened to notify `window`; else shows 61448 and gives 0.
    int Open(HWND window);
    // Queues the four headers in order; 0 (no message) when not possible.
    int QueueBuffers();
    // Gives a returned header back when it is both prepared and done.
    int Requeue(WAVEHDR* header);
    // 1 when recording has started; else shows 61448 and gives 0 (the
    // device stays open for the caller to reset and close).
    int Start();
    void Reset();
    // 1 when closed or already closed; a failure shows 61449 and gives 0.
    // The handle is forgotten either way.
    int Close();
    // Sample frames recorded since Start; 0 when closed or on failure.
    DWORD GetSamplePosition();

    HWAVEIN hWaveIn;
    std::int32_t* deviceIdSource;
    WAVEFORMATEX* format;
    CWaveBufferPool pool;

private:
    UINT DeviceId() const;
};
