// One recording session of the tuner's capture, for whatever stands in the
// window's place (the tuner's view, the analysis tool's message queue): the
// start sequence, the blocks handed back as they return, the poll that moves
// recorded audio into the analyzer a fixed lag behind recording, and the
// stop. The device, the format and the transfer stay their owner's; the
// session wires them together and drives them.
#pragma once

#include <cstdint>
#include <functional>

#include "capture/CaptureTransfer.h"
#include "capture/WaveFormat.h"
#include "capture/WaveInDevice.h"

class CaptureSession {
public:
    // How often the consumer polls, and how far behind the device's
    // recording position a poll reads: far enough that it never reads a
    // block the driver is still filling.
    static constexpr std::uint32_t kPollMilliseconds = 100;
    static constexpr std::uint32_t kLagMilliseconds = 200;

    CaptureSession(CWaveFormat& format, CWaveInDevice& device, CCaptureTransfer& transfer);
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Points the device and the transfer at the format and the device at
    // `deviceId` (read at every start), and sets the lag.
    void Connect(std::int32_t* deviceId);

    // Queries the device at `sampleRate`, opens it to notify `window`,
    // queues the four blocks and starts recording; true when it records, the
    // next poll reading from block 0 on. A failed query, open or start has
    // shown its message box; blocks that could not be queued (no message box)
    // call `notQueued`. After any failure the device is reset and closed.
    bool Begin(HWND window, std::uint32_t sampleRate,
               const std::function<void()>& notQueued = nullptr);
    // A message posted to the session's window: a returned block goes back
    // to the device; true for a notice that the device that records now can
    // record no more.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // One poll, on the consumer's thread.
    void Poll() { transfer.TransferCaptured(); }
    // Stops recording and closes the device (nothing when it is closed):
    // 1 when closed, else the close has shown 61449 and it gives 0.
    int End();

    CWaveFormat& format;
    CWaveInDevice& device;
    CCaptureTransfer& transfer;
};
