// What every real driver's stream has in common: headers queued to a
// CaptureQueue that the driver's audio thread fills, the position it counts,
// and the one notice that the stream can record no more.
#pragma once

#include <atomic>

#include "platform/core/CaptureQueue.h"
#include "platform/core/WaveInDriver.h"

namespace platform {

class QueuedStream : public WaveInStream {
public:
    // Starts the queue's notifier thread; throws std::system_error when it
    // cannot. `window` may be null: nothing is posted then.
    QueuedStream(const WAVEFORMATEX& format, HWND window, HWAVEIN handle);

    // The queue needs nothing of a header beyond its buffer.
    MMRESULT Prepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }
    MMRESULT Unprepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }
    MMRESULT Add(WAVEHDR& header) override;
    MMRESULT GetPosition(MMTIME& time) override;

protected:
    // Posts WIM_DEVICE_LOST the first time it is called, never again. Any
    // thread; it allocates, so not from a real-time callback.
    void PostLost();

    CaptureQueue queue;
    const DWORD frameBytes;

private:
    HWND window;
    HWAVEIN handle;
    DWORD samplesPerSec;
    std::atomic<bool> lost{false};
};

}  // namespace platform
