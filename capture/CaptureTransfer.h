// Moves recorded audio out of the capture blocks into the analyzer's sample
// ring, a fixed lag behind the device's recording position, never moving a
// byte twice. Runs on the analysis worker.
#pragma once

#include <cstdint>

#include "analysis/PitchAnalyzer.h"
#include "capture/CapturePosition.h"
#include "capture/WaveInDevice.h"

// Sees every byte the transfer moves into the analyzer, in order, right
// after the analyzer has taken it (the fine reading's feed). Called on the
// analysis worker.
class CSampleTap {
public:
    virtual ~CSampleTap() = default;
    virtual void Take(const BYTE* data, std::uint32_t length) = 0;
};

class CCaptureTransfer {
public:
    CCaptureTransfer(CWaveInDevice& device, CPitchAnalyzer& analyzer);
    virtual ~CCaptureTransfer();

    // Points both positions at the capture format.
    void SetFormat(CWaveFormat* fmt);
    // One poll: moves what the device has recorded up to startLag frames ago.
    void TransferCaptured();
    // Moves `count` bytes from `from` on into the analyzer and zeroes them in
    // the capture blocks, wrapping from block 3 to block 0.
    void CopyCaptured(const CCapturePosition& from, std::uint32_t count);
    // The next run starts at block 0, offset 0.
    void ResetLastPosition();

    CCapturePosition lastPosition;
    CCapturePosition currentPosition;
    // Lag behind the recording position, in sample frames.
    std::uint32_t startLag;
    CWaveInDevice& device;
    CPitchAnalyzer& analyzer;
    // Also given every byte moved, when set; the worker sets it between
    // polls.
    CSampleTap* tap = nullptr;
};
