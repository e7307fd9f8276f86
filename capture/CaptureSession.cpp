#include "capture/CaptureSession.h"

CaptureSession::CaptureSession(CWaveFormat& format_, CWaveInDevice& device_,
                               CCaptureTransfer& transfer_)
    : format(format_), device(device_), transfer(transfer_) {}

void CaptureSession::Connect(std::int32_t* deviceId) {
    device.SetFormat(&format);
    device.SetDeviceIdSource(deviceId);
    transfer.SetFormat(&format);
    transfer.startLag = format.MillisecondsToSamples(kLagMilliseconds);
}

bool CaptureSession::Begin(HWND window, std::uint32_t sampleRate,
                           const std::function<void()>& notQueued) {
    format.SetSampleRate(sampleRate);
    bool recording = device.Query() && device.Open(window);
    if (recording && !device.QueueBuffers()) {
        if (notQueued) notQueued();
        recording = false;
    }
    if (recording && !device.Start()) recording = false;
    if (!recording) {
        // Headers queued before a failed add or start come back here.
        End();
        return false;
    }
    transfer.ResetLastPosition();
    return true;
}

bool CaptureSession::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto from = reinterpret_cast<HWAVEIN>(wParam);
    const bool current = from != nullptr && from == device.hWaveIn;
    // A header returned by an earlier stream may be queued on the current
    // one by now, its flags written by the audio thread: not even read.
    if (message == MM_WIM_DATA && current) device.Requeue(reinterpret_cast<WAVEHDR*>(lParam));
    return message == WIM_DEVICE_LOST && current;
}

int CaptureSession::End() {
    device.Reset();
    return device.Close();
}
