// The memory of capture: four wave headers and four 64 KiB capture blocks in
// a private heap, allocated once and released together with the heap.
#pragma once

#include "platform/core/WaveIn.h"
#include "platform/wintypes.h"

constexpr int kCaptureBlockCount = 4;
constexpr DWORD kCaptureBlockBytes = 65536;

class CWaveBufferPool {
public:
    CWaveBufferPool();
    virtual ~CWaveBufferPool();
    CWaveBufferPool(const CWaveBufferPool&) = delete;
    CWaveBufferPool& operator=(const CWaveBufferPool&) = delete;

    // 1 when the heap and all eight allocations succeeded, else 0. Shows
    // message 61446 once when any allocation fails (not when the heap does).
    int Allocate();
    int IsReady() const { return ready; }

    int ready;
    HANDLE heap;
    WAVEHDR* headers[kCaptureBlockCount];
    BYTE* blocks[kCaptureBlockCount];
};
