// A private heap: blocks are taken from it one by one and all released
// together when the heap is destroyed.
#pragma once

#include "platform/wintypes.h"

constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// Creates a heap; options and sizes are accepted as given (0, 0 makes a
// growable heap, the only kind this layer provides). Null on failure.
HANDLE HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
// A block of `dwBytes` from `hHeap`, zero-filled with HEAP_ZERO_MEMORY.
// Null on failure or when `hHeap` is not a heap of this layer.
LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
// Releases the heap and every block taken from it. FALSE for an unknown handle.
BOOL HeapDestroy(HANDLE hHeap);

namespace platform {

// Test seam: failures chosen in advance. Counting starts when armed.
// The next HeapCreate fails.
void FailNextHeapCreate();
// The allocation `nth` places from now (0 = the next one) fails; may be
// called several times to fail several allocations.
void FailHeapAlloc(unsigned nth);
// Disarms every failure armed above.
void ClearHeapFailures();

}  // namespace platform
