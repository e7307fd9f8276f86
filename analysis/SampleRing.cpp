#include <algorithm>
#include <cstring>

#include "analysis/PitchAnalyzer.h"

void CPitchAnalyzer::AllocateRing() {
    ringSize = waveFormat.nAvgBytesPerSec << 2;  // four seconds of audio
    ringBuffer = new BYTE[ringSize]();
}

void CPitchAnalyzer::FreeRing() {
    delete[] ringBuffer;
    ringBuffer = nullptr;
}

bool CPitchAnalyzer::WriteSamples(const BYTE* data, std::uint32_t length) {
    // The write never looks at readPos: a piece larger than the free space
    // overwrites the oldest unread bytes, one longer than the ring keeps only
    // its first ringSize bytes.
    bool result = true;
    if (ringSize < length) {
        length = ringSize;
        result = false;
    }
    const std::uint32_t first = std::min(ringSize - writePos, length);
    if (first != 0) std::memcpy(ringBuffer + writePos, data, first);
    length -= first;
    writePos += first;
    if (writePos >= ringSize) writePos = 0;
    if (length == 0) return result;
    std::memcpy(ringBuffer + writePos, data + first, length);
    writePos += length;
    return result;
}

std::uint32_t CPitchAnalyzer::BytesAvailable() const {
    if (readPos > writePos) return ringSize - readPos + writePos;
    return writePos - readPos;
}
