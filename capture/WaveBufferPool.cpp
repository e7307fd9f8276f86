/*
 * Takes the wave headers and capture blocks from one private heap during construction and keeps
 * the outcome, which callers test before they touch the pointers.
 */
#include "capture/WaveBufferPool.h"

#include "capture/CaptureMessages.h"
#include "platform/core/Heap.h"
#include "platform/core/MessageBox.h"

CWaveBufferPool::CWaveBufferPool() : ready(0), heap(nullptr), headers{}, blocks{} {
    ready = Allocate();
}

CWaveBufferPool::~CWaveBufferPool() {
    // Destroying the heap frees the headers and blocks too, so none is freed singly.
    if (heap) HeapDestroy(heap);
}

int CWaveBufferPool::Allocate() {
    int result = 1;
    heap = HeapCreate(0, 0, 0);
    if (!heap) return 0;
    // Every round runs even after a failure; the message comes once at the end.
    for (int i = 0; i < kCaptureBlockCount; ++i) {
        headers[i] = static_cast<WAVEHDR*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(WAVEHDR)));
        if (!headers[i]) result = 0;
        blocks[i] = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kCaptureBlockBytes));
        if (!blocks[i]) result = 0;
    }
    if (!result) AfxMessageBox(IDS_MEMORY_ALLOCATION_FAILED, MB_OK);
    return result;
}
