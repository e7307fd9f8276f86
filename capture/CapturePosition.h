// One byte of the capture ring (four blocks of 65,536 bytes) as a pair
// (block, offset), and the forward distance between two such positions.
#pragma once

#include <cstdint>

#include "capture/WaveFormat.h"

class CCapturePosition {
public:
    CCapturePosition();
    virtual ~CCapturePosition();

    void SetFormat(CWaveFormat* fmt) { format = fmt; }
    // Position of sample frame n; the byte count wraps at 2^32, a multiple
    // of the ring, so block and offset stay consistent.
    void SetFromSamples(std::uint32_t n);
    void Assign(const CCapturePosition& other);
    // Bytes from here forward to `other`, taken modulo the ring: from 1 to
    // 262,143 across blocks; zero or negative inside one block when `other`
    // is not ahead.
    std::int32_t DistanceTo(const CCapturePosition& other) const;

    CWaveFormat* format;
    std::uint32_t block;
    std::uint32_t offset;
};
