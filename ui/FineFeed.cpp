#include "ui/FineFeed.h"

#include <algorithm>

namespace {

// Samples converted per call of the reader: a small array on the stack.
constexpr std::uint32_t kChunk = 512;

std::int16_t Sample(BYTE low, BYTE high) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

CFineFeed::CFineFeed() {
    // A poll of 100 ms brings two or three readings; the room is kept.
    readings.reserve(64);
}

void CFineFeed::Start(std::int32_t a4Hz) {
    reader.SetA4Frequency(a4Hz);
    reader.Reset();
    readings.clear();
    hasOddByte = false;
}

void CFineFeed::Take(const BYTE* data, std::uint32_t length) {
    std::int16_t samples[kChunk];
    std::uint32_t n = 0;
    std::uint32_t i = 0;
    if (hasOddByte && length > 0) {
        samples[n++] = Sample(oddByte, data[0]);
        hasOddByte = false;
        i = 1;
    }
    while (i + 1 < length) {
        samples[n++] = Sample(data[i], data[i + 1]);
        i += 2;
        if (n == kChunk) {
            reader.Push(samples, n, readings);
            n = 0;
        }
    }
    if (n > 0) reader.Push(samples, n, readings);
    if (i < length) {
        oddByte = data[i];
        hasOddByte = true;
    }
}

bool CFineFeed::TakeLatest(FineReading& latest) {
    if (readings.empty()) return false;
    latest = readings.back();
    readings.clear();
    return true;
}
