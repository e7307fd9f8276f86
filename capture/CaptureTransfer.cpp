/*
 * Each poll turns the device's frame count, less the lag, into a target position and copies the
 * bytes between the previous target and this one out of the capture blocks into the analyzer. The
 * target then becomes the next poll's starting point.
 */
#include "capture/CaptureTransfer.h"

#include <algorithm>
#include <cstring>

CCaptureTransfer::CCaptureTransfer(CWaveInDevice& device_, CPitchAnalyzer& analyzer_)
    : startLag(0), device(device_), analyzer(analyzer_) {}

CCaptureTransfer::~CCaptureTransfer() = default;

void CCaptureTransfer::SetFormat(CWaveFormat* fmt) {
    lastPosition.SetFormat(fmt);
    currentPosition.SetFormat(fmt);
}

void CCaptureTransfer::TransferCaptured() {
    const std::uint32_t pos = device.GetSamplePosition();
    // Early in a run the unsigned subtraction below would wrap to a huge frame count, so such a
    // poll leaves both positions alone.
    if (pos < startLag) return;
    currentPosition.SetFromSamples(pos - startLag);
    const std::int32_t distance = lastPosition.DistanceTo(currentPosition);
    if (distance > 0) CopyCaptured(lastPosition, static_cast<std::uint32_t>(distance));
    lastPosition.Assign(currentPosition);
}

void CCaptureTransfer::CopyCaptured(const CCapturePosition& from, std::uint32_t count) {
    // A pool that failed to allocate never records; there is nothing to read.
    if (!device.pool.IsReady()) return;
    std::uint32_t block = from.block % kCaptureBlockCount;
    std::uint32_t offset = from.offset % kCaptureBlockBytes;
    std::uint32_t room = kCaptureBlockBytes - offset;
    while (count != 0) {
        // A span crossing a block's end is split: offset 65000 with count 1000 takes 536 bytes
        // here, then 464 from the start of the next block.
        const std::uint32_t n = std::min(room, count);
        BYTE* bytes = device.pool.blocks[block] + offset;
        analyzer.WriteSamples(bytes, n);
        if (tap != nullptr) tap->Take(bytes, n);
        std::memset(bytes, 0, n);
        count -= n;
        block = (block + 1) % kCaptureBlockCount;
        offset = 0;
        room = kCaptureBlockBytes;
    }
}

void CCaptureTransfer::ResetLastPosition() {
    lastPosition.SetFromSamples(0);
}
