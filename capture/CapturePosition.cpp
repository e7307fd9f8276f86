/*
 * Turns a sample count into a place in the capture ring and measures the way forward from one
 * place to another.
 */
#include "capture/CapturePosition.h"

#include "capture/WaveBufferPool.h"

CCapturePosition::CCapturePosition() : format(nullptr), block(0), offset(0) {}

CCapturePosition::~CCapturePosition() = default;

void CCapturePosition::SetFromSamples(std::uint32_t n) {
    // Without a format nothing is known about frame size; the view always
    // sets one before recording starts.
    const std::uint32_t frameBytes = format ? format->nBlockAlign : 0;
    // With two-byte frames, 100,000 samples are 200,000 bytes: block 3, offset 3,392.
    const std::uint32_t bytes = n * frameBytes;
    block = (bytes / kCaptureBlockBytes) % kCaptureBlockCount;
    offset = bytes % kCaptureBlockBytes;
}

void CCapturePosition::Assign(const CCapturePosition& other) {
    block = other.block;
    offset = other.offset;
}

std::int32_t CCapturePosition::DistanceTo(const CCapturePosition& other) const {
    if (block == other.block)
        return static_cast<std::int32_t>(other.offset) - static_cast<std::int32_t>(offset);
    // The rest of this block plus the start of the other; the loop adds each whole block between.
    // From (3, 65,000) to (0, 100) is 536 + 100 = 636.
    std::int32_t d = static_cast<std::int32_t>(kCaptureBlockBytes) -
                     static_cast<std::int32_t>(offset) + static_cast<std::int32_t>(other.offset);
    for (std::uint32_t i = 1; i < kCaptureBlockCount; ++i) {
        if ((block + i) % kCaptureBlockCount == other.block) return d;
        d += static_cast<std::int32_t>(kCaptureBlockBytes);
    }
    return 0;
}
