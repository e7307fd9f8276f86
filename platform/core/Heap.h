// A private heap: blocks are taken from it one by one and all released
// together when the heap is destroyed.
#pragma once

#include "platform/wintypes.h"

#ifdef _WIN32

// The heap is the system's own (HeapCreate, HeapAlloc and HeapDestroy of
// <windows.h>). The program's calls pass through the test seam below first:
// these function-like macros redirect them, as <windows.h> itself maps a
// name such as MessageBox onto MessageBoxW. A parenthesised name,
// `(HeapAlloc)(...)`, still reaches the system function.
namespace platform {
HANDLE CheckedHeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
// Null for a handle that no CheckedHeapCreate gave, or one already destroyed:
// the system's heap would be read through it.
LPVOID CheckedHeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
// FALSE for a handle that no CheckedHeapCreate gave, or one already destroyed.
BOOL CheckedHeapDestroy(HANDLE hHeap);
}  // namespace platform
#define HeapCreate(options, initial, maximum) \
    ::platform::CheckedHeapCreate(options, initial, maximum)
#define HeapAlloc(heap, flags, bytes) ::platform::CheckedHeapAlloc(heap, flags, bytes)
#define HeapDestroy(heap) ::platform::CheckedHeapDestroy(heap)

#else

constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// Creates a heap; options and sizes are accepted as given (0, 0 makes a
// growable heap, the only kind this layer provides). Null on failure.
HANDLE HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
// A block of `dwBytes` from `hHeap`, zero-filled with HEAP_ZERO_MEMORY.
// Null on failure or when `hHeap` is not a heap of this layer.
LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
// Releases the heap and every block taken from it. FALSE for an unknown handle.
BOOL HeapDestroy(HANDLE hHeap);

#endif  // _WIN32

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
