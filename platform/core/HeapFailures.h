// The private heap's test seam (Heap.h), counted the same way over every
// system's heap: the failures armed by FailNextHeapCreate and FailHeapAlloc,
// taken by the heap calls as they come. Used by Heap.cpp and HeapWin32.cpp
// only.
#pragma once

namespace platform::heapfailures {

// True when this creation was chosen to fail; the choice is used up.
bool TakeCreateFailure();
// Counts one allocation and tells whether it was chosen to fail.
bool TakeAllocFailure();

}  // namespace platform::heapfailures
